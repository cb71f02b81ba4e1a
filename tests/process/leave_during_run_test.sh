#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Leave during a long archive run, with the real program under a virtual X server: once
# the title counts bytes done ("Compress 12%"), Leave ends the program within a second; no temporary file is left, and the earlier file at the output path is as it was.
#   leave_during_run_test.sh PATH_OF_QUILLPACK
set -euo pipefail

source "$(dirname "$0")/window_steps.sh" "$@"

mkdir "$work/in" "$work/out"
# Incompressible, and large enough to take the writer seconds on every core.
head -c $((768 << 20)) /dev/urandom >"$work/in/large.bin"
archive=$work/out/archive.run
earlier="an earlier archive, to be kept as it is"

start "$program" Compress
archiver=$started compress=$started_window
dialog=$(press_for "$compress" "$archiver" "${add_files[@]}" "Select one or more files to open")
answer_dialog "$dialog" "$archiver" "Select one or more files to open" "$work/in/large.bin"
dialog=$(press_for "$compress" "$archiver" "${output_path[@]}" "Save as File Name\.\.\.")
answer_dialog "$dialog" "$archiver" "Save as File Name\.\.\." "$archive"
# Written after the dialog, which would otherwise ask whether to replace it.
printf '%s\n' "$earlier" >"$archive"

click "$compress" "${run[@]}"
# Some bytes done, the run far from over.
under_way='^Compress [1-9][0-9]?%$'
title=""
for _ in $(seq 1000); do
    title=$(xdotool getwindowname "$compress")
    [[ $title =~ $under_way || $title == "Compress 100%" ]] && break
    sleep 0.02
done
[[ $title =~ $under_way ]] || fail "the title showed no share of bytes under way: \"$title\""

click "$compress" "${leave[@]}"
pressed=$(date +%s%N)
while kill -0 "$archiver" 2>/dev/null && [[ $(($(date +%s%N) - pressed)) -lt 5000000000 ]]; do
    sleep 0.01
done
took_ms=$((($(date +%s%N) - pressed) / 1000000))
kill -0 "$archiver" 2>/dev/null && fail "the program still runs 5 s after Leave"
status=0
wait "$archiver" || status=$?
pids=()
[[ $status -eq 0 ]] || fail "the program ended with status $status after Leave"
[[ $took_ms -le 1000 ]] || fail "the program took $took_ms ms to end after Leave"

[[ $(cat "$archive") == "$earlier" ]] || fail "the earlier file at the output path was changed"
left=$(ls -A "$work/out")
[[ $left == archive.run ]] || fail "files left beside the archive: $left"

echo "PASS (ended $took_ms ms after Leave, at \"$title\")"
