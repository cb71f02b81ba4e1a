#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The padded sealed index (scheme 2 of docs/format.md) through the second reader: a sealed
# archive of scheme 1 made by the program is sealed again with its index padded
# (padded_sealed_index.py); the reader must list, test and unpack it as the program does the
# original, and refuse as damaged (status 3 from every verb) a padding byte that is not zero,
# padding that is not Padme of the stream's length, and a size field that is not Padme of the
# inflated size.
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
read=(/usr/bin/python3 "$reader" --password-file pw)
failures=0

"$program" --password-file pw --tab -l sealed.run >expected-list
mkdir expected && "$program" -q --password-file pw -d expected sealed.run || { echo "FAIL: the original not unpacked"; exit 1; }
problems=()
"${read[@]}" --list rows/Padded.run >list || problems+=("--list ended with $?")
diff expected-list list >/dev/null || problems+=("--list differs: $(diff expected-list list | head -c 300)")
"${read[@]}" -t rows/Padded.run || problems+=("-t ended with $?")
mkdir out && { "${read[@]}" -d out rows/Padded.run || problems+=("-d ended with $?"); }
diff -r --no-dereference expected out >/dev/null || problems+=("-d gave other files than the program's of the original")
if [[ ${#problems[@]} -eq 0 ]]; then echo "PASS Padded"; else
    echo "FAIL Padded"; printf '    %s\n' "${problems[@]}"; failures=$((failures + 1)); fi

for row in rows/*.run; do
    name=$(basename "$row" .run)
    [[ $name == Padded ]] && continue
    problems=()
    "${read[@]}" --list "$row" >/dev/null 2>err; status=$?
    [[ $status == 3 ]] || problems+=("--list ended with $status, not 3")
    "${read[@]}" -t "$row" 2>err; status=$?
    [[ $status == 3 ]] || problems+=("-t ended with $status, not 3")
    mkdir "out-$name"
    "${read[@]}" -d "out-$name" "$row" 2>err; status=$?
    [[ $status == 3 ]] || problems+=("-d ended with $status, not 3")
    [[ -z $(ls -A "out-$name") ]] || problems+=("-d wrote something")
    grep -qF "The archive's index is damaged." err || problems+=("-d did not say the index is damaged")
    if [[ ${#problems[@]} -eq 0 ]]; then echo "PASS $name"; else
        echo "FAIL $name"; printf '    %s\n' "${problems[@]}"; failures=$((failures + 1)); fi
done
[[ $failures -eq 0 ]]
