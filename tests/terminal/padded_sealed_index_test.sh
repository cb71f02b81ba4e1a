#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The sealed index of both schemes of docs/format.md through the program and the second
# reader: a sealed archive made by the program is sealed again with its index unpadded
# (scheme 1) and padded (scheme 2) by padded_sealed_index.py; both readers must list, test and
# unpack each as the program does the original, and refuse as damaged (status 3 from every
# verb) a padding byte that is not zero, padding that is not Padme of the stream's length, and
# a size field that is not Padme of the inflated size. For zstd blocks (scheme 3), its six.txt
# is also sealed again cut short, giving more than its line says, and with bytes after its
# frame: both readers name that file alone as damaged (status 1 from -t and -d).
#   padded_sealed_index_test.sh PROGRAM READER
set -uo pipefail
export TZ=UTC LC_ALL=C
program=$(realpath "$1") reader=$(realpath "$2")
here=$(dirname "$(realpath "$0")")
source "$here/../support/skip.sh"
needs_sealing_python
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM

work=$(mktemp -d)
trap 'rm -rf --one-file-system "$work"' EXIT
cd "$work" || exit 1
printf 'correct horse\n' >pw
mkdir -p src/folder
printf 'hello\n' >src/six.txt
seq 1 2000 >src/notes.txt
ln -s six.txt src/link
find src -exec touch -h -d @1704164645 {} +
"$program" -q --password-file pw -o sealed.run src || { echo "FAIL: the sealed archive not made"; exit 1; }
/usr/bin/python3 "$here/padded_sealed_index.py" sealed.run pw rows || { echo "FAIL: rows not made"; exit 1; }
failures=0

"$program" --password-file pw --tab -l sealed.run >expected-list
mkdir expected && "$program" -q --password-file pw -d expected sealed.run || { echo "FAIL: the original not unpacked"; exit 1; }
# verbs READER_NAME ROW: --list, -t and -d of ROW by the program or the reader, their statuses
# in "statuses", the list in "$out.list", the files in "$out".
verbs() {
    local who=$1 row=$2 command
    if [[ $who == program ]]; then command=("$program" -q --password-file pw); else
        command=(/usr/bin/python3 "$reader" --password-file pw); fi
    out=out-$who-$(basename "$row" .run)
    mkdir "$out"
    local tab=()
    [[ $who == program ]] && tab=(--tab)
    "${command[@]}" "${tab[@]}" --list "$row" >"$out.list" 2>"$out.err"; statuses=$?
    "${command[@]}" -t "$row" 2>>"$out.err"; statuses+=" $?"
    "${command[@]}" -d "$out" "$row" 2>>"$out.err"; statuses+=" $?"
}

for row in rows/*.run; do
    name=$(basename "$row" .run)
    problems=()
    for who in program reader; do
        verbs "$who" "$row"
        case $name in
        Unpadded | Padded)
            [[ $statuses == "0 0 0" ]] || problems+=("$who: --list, -t, -d ended with $statuses, not 0 0 0")
            diff expected-list "$out.list" >/dev/null || problems+=("$who: --list differs")
            diff -r --no-dereference expected "$out" >/dev/null ||
                problems+=("$who: -d gave other files than the program's of the original") ;;
        Zstd*)
            # six.txt's zstd frame alone is damaged: named, not written; the rest is.
            [[ $statuses == "0 1 1" ]] || problems+=("$who: --list, -t, -d ended with $statuses, not 0 1 1")
            grep -qF "six.txt -- cannot be extracted: it is damaged in the archive" "$out.err" ||
                problems+=("$who did not name six.txt as damaged")
            [[ ! -e $out/src/six.txt && -f $out/src/notes.txt ]] ||
                problems+=("$who: -d wrote six.txt, or not notes.txt") ;;
        *)
            [[ $statuses == "3 3 3" ]] || problems+=("$who: --list, -t, -d ended with $statuses, not 3 3 3")
            [[ -z $(ls -A "$out") ]] || problems+=("$who: -d wrote something")
            grep -qF "The archive's index is damaged." "$out.err" ||
                problems+=("$who did not say the index is damaged") ;;
        esac
    done
    if [[ ${#problems[@]} -eq 0 ]]; then echo "PASS $name"; else
        echo "FAIL $name"; printf '    %s\n' "${problems[@]}"; failures=$((failures + 1)); fi
done
[[ $failures -eq 0 ]]
