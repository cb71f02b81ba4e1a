#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The round trip as a person makes it, with real processes under a virtual X server:
# the program archives two files through its own dialogs; the archive it writes is
# executable, opens a window titled "Extract", and gives the files back byte for byte.
#   produced_archive_test.sh PATH_OF_QUILLPACK
set -euo pipefail

source "$(dirname "$0")/window_steps.sh" "$@"

mkdir "$work/in" "$work/out"
printf 'carried inside the archive\n' >"$work/in/hello.txt"
head -c 300000 /dev/urandom >"$work/in/noise.bin"
archive=$work/archive.run

# The final message is titled Information; a message of the engine before it would be
# titled Error or Warning and hold it back.
start "$program" Compress
archiver=$started compress=$started_window
dialog=$(press_for "$compress" "$archiver" "${add_files[@]}" "Select one or more files to open")
answer_dialog "$dialog" "$archiver" "Select one or more files to open" \
    "\"$work/in/hello.txt\" \"$work/in/noise.bin\""
dialog=$(press_for "$compress" "$archiver" "${output_path[@]}" "Save as File Name\.\.\.")
answer_dialog "$dialog" "$archiver" "Save as File Name\.\.\." "$archive"
press_for "$compress" "$archiver" "${run[@]}" Information >/dev/null
[[ -f $archive ]] || fail "no archive written"
[[ -x $archive ]] || fail "the archive is not executable"

start "$archive" Extract
extractor=$started extract=$started_window
dialog=$(press_for "$extract" "$extractor" "${output_path[@]}" "Select extraction folder")
answer_dialog "$dialog" "$extractor" "Select extraction folder" "$work/out"
press_for "$extract" "$extractor" "${run[@]}" Information >/dev/null

for name in hello.txt noise.bin; do
    cmp -s "$work/in/$name" "$work/out/$name" || fail "$name did not come back as it was"
done
[[ $(ls "$work/out" | wc -l) -eq 2 ]] || fail "unexpected files extracted: $(ls "$work/out")"

echo "PASS"
