#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The second reader (contrib/quillpack_read.py, written from docs/format.md alone) as an
# oracle for the writer: archives of every shape the program writes (flat files and trees,
# empty files and folders, links, bits and times, a file of several pieces, an index too
# large for its area, a sealed index before the verifier words), plain and sealed, are
# listed, tested and unpacked by the program and by the reader, which must give the same
# list, the same statuses and the same files. A writer change that drifts from the document
# fails here even when the program's reader follows it.
#   second_reader_round_trip_test.sh PROGRAM READER [plain-only]
# plain-only, for a build without encryption, makes no sealed archive.
set -uo pipefail
export TZ=UTC LC_ALL=C
program=$(realpath "$1") reader=$(realpath "$2") only=${3:-}
source "$(dirname "$0")/../support/skip.sh"
needs_sealing_python
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM

work=$(mktemp -d)
trap 'rm -rf --one-file-system "$work"' EXIT
cd "$work" || exit 1
printf 'correct horse battery\n' >pw
failures=0
fail() { echo "FAIL $name: $*"; failures=$((failures + 1)); }

# The inputs: each shape in a folder of its own.
mkdir -p flat tree/top/sub/deeper tree/top/empty-folder names
printf 'hello\n' >flat/six.txt
: >flat/empty.txt
head -c 2500000 /dev/urandom >flat/pieces.bin
seq 1 3000 >>flat/pieces.bin
printf '#!/bin/sh\necho run\n' >tree/top/sub/deeper/run.sh
printf 'twelve bytes' >tree/top/sub/file.txt
: >tree/top/sub/empty
ln -s file.txt tree/top/sub/link-to-file
ln -s ../sub tree/top/deeper-link
ln -s nowhere tree/top/dangling
chmod 750 tree/top/sub/deeper/run.sh
chmod 600 tree/top/sub/file.txt
chmod 700 tree/top/empty-folder
# Names that do not deflate much: a plain index, and a sealed one, too large for the area.
/usr/bin/python3 -c '
import os
for i in range(1100):
    with open("names/%04d-%s" % (i, os.urandom(100).hex()), "w") as out:
        out.write("name %d\n" % i)'
find flat tree names -exec touch -h -d @1704164645 {} +

# make NAME SEAL INPUT...: an archive of the inputs, plain (--no-encrypt) or sealed.
make() {
    local name=$1 seal=$2
    shift 2
    local flags=()
    [[ $seal == plain ]] && flags=(--no-encrypt)
    "$program" -q --password-file pw "${flags[@]}" -o "$name.run" "$@" 2>"$name.make" ||
        { fail "not made: $(cat "$name.make")"; return 1; }
}

# Items as they lie: a link's path and target (its own time is its making's), a folder's
# bits, time and path, a file's bits, time, size and path.
tree_of() {
    (cd "$1" && find . -mindepth 1 \( -type l -printf 'l %p %l\n' \) -o \
        \( -type d -printf 'd %m %T@ %p\n' \) -o -printf '%y %m %T@ %s %p\n' | sort)
}

compare() {
    "$program" --password-file pw --tab -l "$name.run" >"$name.list" 2>"$name.err"
    local status=$?
    /usr/bin/python3 "$reader" --password-file pw --list "$name.run" >"$name.reader-list" 2>>"$name.err"
    [[ $? == "$status" && $status == 0 ]] || fail "--list ended with $status, the reader's with $?"
    diff "$name.list" "$name.reader-list" >"$name.diff" || fail "the lists differ: $(head -c 400 "$name.diff")"

    "$program" -q --password-file pw -t "$name.run" 2>>"$name.err"
    status=$?
    /usr/bin/python3 "$reader" --password-file pw -t "$name.run" 2>>"$name.err"
    [[ $? == "$status" && $status == 0 ]] || fail "-t ended with $status, the reader's with $?"

    mkdir "$name.program" "$name.reader"
    "$program" -q --password-file pw -d "$name.program" "$name.run" 2>>"$name.err"
    status=$?
    /usr/bin/python3 "$reader" --password-file pw -d "$name.reader" "$name.run" 2>>"$name.err"
    [[ $? == "$status" && $status == 0 ]] || fail "-d ended with $status, the reader's with $?: $(head -c 300 "$name.err")"
    diff -r --no-dereference "$name.program" "$name.reader" >"$name.diff" ||
        fail "the files differ: $(head -c 400 "$name.diff")"
    diff <(tree_of "$name.program") <(tree_of "$name.reader") >"$name.diff" ||
        fail "the items' kinds, bits or times differ: $(head -c 400 "$name.diff")"
    [[ $(tree_of "$name.program" | wc -l) -gt 0 ]] || fail "nothing unpacked"
}

seals=(plain sealed)
[[ $only == plain-only ]] && seals=(plain)
for seal in "${seals[@]}"; do
    name=flat-$seal; make "$name" "$seal" flat/six.txt flat/empty.txt flat/pieces.bin && compare
    name=tree-$seal; make "$name" "$seal" tree/top && compare
    name=index-block-$seal; make "$name" "$seal" names && compare
    [[ $failures -eq 0 ]] && echo "PASS $seal archives"
done
[[ $failures -eq 0 ]]
