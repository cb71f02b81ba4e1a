#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# With the toolkit's widget library unreadable (inside a private mount namespace, an empty
# file bound over libQt6Widgets.so.6 and nothing else), an archive still lists, tests and
# unpacks itself byte for byte, and where the window is wanted (DISPLAY set) it says in one
# line what is missing, how to install it and how to unpack in a terminal, and ends with
# status 2. Started from a terminal it asks whether to unpack there: no ends with 2, yes
# asks for the folder and the password and unpacks.
#   window_part_missing_test.sh PATH_OF_QUILLPACK
# QUILLPACK_WINDOW_PART names the window part as built (set by ctest).
set -euo pipefail

program=$(realpath "$1")
part=${QUILLPACK_WINDOW_PART:?}
if [[ -z ${QUILLPACK_IN_NAMESPACE:-} ]]; then
    widgets=$(ldd "$part" | awk '$1 == "libQt6Widgets.so.6" { print $3 }')
    [[ -f $widgets ]] || { echo "FAIL: the window part links no libQt6Widgets.so.6" >&2; exit 1; }
    source "$(dirname "$0")/../support/skip.sh"
    source "$(dirname "$0")/../support/mount_namespace.sh"
    export QUILLPACK_IN_NAMESPACE=$(realpath "$widgets")
    exec "${mount_namespace[@]}" bash "$0" "$program"
fi

work=$(mktemp -d)
trap 'umount "$QUILLPACK_IN_NAMESPACE" 2>/dev/null || true; rm -rf --one-file-system "$work"' EXIT
fail() { echo "FAIL: $*" >&2; for f in "$work"/*.err; do [[ -s $f ]] && sed "s|^|$(basename "$f"): |" "$f" >&2; done; exit 1; }

cd "$work"
head -c 70000 /dev/urandom >data.bin
printf 'correct horse\n' >pw
"$program" -q -o archive.run data.bin --password-file pw || fail "the archive was not made"
: >empty
mount --bind empty "$QUILLPACK_IN_NAMESPACE"
[[ ! -s $QUILLPACK_IN_NAMESPACE ]] || fail "the widget library is still there"

# The terminal face needs no toolkit.
./archive.run -l --password-file pw >list.out 2>list.err || fail "-l without the toolkit: status $?"
grep -q 'data.bin' list.out || fail "-l lists no data.bin"
./archive.run -t --password-file pw 2>test.err || fail "-t without the toolkit: status $?"
mkdir out
./archive.run -q -d out --password-file pw 2>unpack.err || fail "-d without the toolkit: status $?"
cmp data.bin out/data.bin || fail "-d did not give the bytes back"

# The window cannot load: one line, status 2, whose hint names the archive as it was run.
set +e
DISPLAY=:99 ./archive.run </dev/null >window.out 2>window.err
status=$?
set -e
[[ $status -eq 2 ]] || fail "window without the toolkit: status $status"
[[ ! -s window.out ]] || fail "wrote to standard output"
[[ $(wc -l <window.err) -eq 1 ]] || fail "not one line"
line=$(cat window.err)
for part_of_line in "archive.run: error: " "libQt6Widgets.so.6" "apt install libqt6widgets6" \
    "./archive.run -d DIR (see ./archive.run --help)"; do
    [[ $line == *"$part_of_line"* ]] || fail "the line lacks \"$part_of_line\": $line"
done

# From a terminal: no (and the end of input) ends with 2; yes unpacks.
ask() {
    script -qec "env DISPLAY=:99 ./archive.run" /dev/null >"$1.err" 2>&1
}
set +e
{ sleep 1; printf 'n\n'; sleep 1; } | ask no
status=$?
set -e
[[ $status -eq 2 ]] || fail "no: status $status"
grep -q 'Unpack here in the terminal instead' no.err || fail "no question on a terminal"
# The folder named is made.
{ sleep 1; printf 'y\n'; sleep 1; printf 'asked\n'; sleep 1; printf 'correct horse\n'; sleep 1; } |
    ask yes || fail "yes: status $?"
grep -q 'Password: ' yes.err || fail "yes: no password asked"
cmp data.bin asked/data.bin || fail "yes did not unpack the bytes"
echo "PASS"
