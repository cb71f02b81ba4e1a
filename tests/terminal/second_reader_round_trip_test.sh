#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The second reader (contrib/quillpack_read.py, written from docs/format.md alone) as an
# oracle for the writer: archives of every shape the program writes (flat files and trees,
# empty files and folders, links, bits and times, a file of several pieces, an index too
# large for its area, a sealed index before the verifier words), plain and sealed, are
# listed, tested and unpacked by the program and by the reader, which must give the same
# list, the same statuses and the same files, whole and for stored paths asked for (a folder,
# a file inside it, a link, a prefix that is no path part). A writer change that drifts from the document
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
chmod 600 pw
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
# An archive that keeps no times (untimed=yes) gives each item the time it was unpacked.
untimed=
tree_of() {
    local time='%T@ '
    [[ -n $untimed ]] && time=
    (cd "$1" && find . -mindepth 1 \( -type l -printf 'l %p %l\n' \) -o \
        \( -type d -printf "d %m $time%p\n" \) -o -printf "%y %m $time%s %p\n" | sort)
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

# compare_paths STATUS PATH...: --list, -t and -d of the archive asked for only these stored
# paths end with STATUS in both, list the same items and unpack the same tree.
compare_paths() {
    local expected=$1 status
    shift
    "$program" --password-file pw --tab -l "$name.run" "$@" >"$name.paths-list" 2>"$name.err"
    status=$?
    /usr/bin/python3 "$reader" --password-file pw --list "$name.run" "$@" >"$name.reader-paths-list" 2>>"$name.err"
    [[ $? == "$status" && $status == "$expected" ]] || fail "--list $* ended with $status, the reader's with $?"
    diff "$name.paths-list" "$name.reader-paths-list" >"$name.diff" || fail "the lists of $* differ: $(head -c 400 "$name.diff")"
    "$program" -q --password-file pw -t "$name.run" "$@" 2>>"$name.err"
    status=$?
    /usr/bin/python3 "$reader" --password-file pw -t "$name.run" "$@" 2>>"$name.err"
    [[ $? == "$status" && $status == "$expected" ]] || fail "-t $* ended with $status, the reader's with $?"
    rm -rf --one-file-system "$name.program-paths" "$name.reader-paths"
    mkdir "$name.program-paths" "$name.reader-paths"
    "$program" -q --password-file pw -d "$name.program-paths" "$name.run" "$@" 2>>"$name.err"
    status=$?
    /usr/bin/python3 "$reader" --password-file pw -d "$name.reader-paths" "$name.run" "$@" 2>>"$name.err"
    [[ $? == "$status" && $status == "$expected" ]] || fail "-d $* ended with $status, the reader's with $?: $(head -c 300 "$name.err")"
    diff <(tree_of "$name.program-paths") <(tree_of "$name.reader-paths") >"$name.diff" ||
        fail "the items of $* differ: $(head -c 400 "$name.diff")"
    diff -r --no-dereference "$name.program-paths" "$name.reader-paths" >"$name.diff" ||
        fail "the files of $* differ: $(head -c 400 "$name.diff")"
}

seals=(plain sealed)
[[ $only == plain-only ]] && seals=(plain)
for seal in "${seals[@]}"; do
    name=flat-$seal; make "$name" "$seal" flat/six.txt flat/empty.txt flat/pieces.bin && compare
    name=tree-$seal; make "$name" "$seal" tree/top && compare &&
        compare_paths 0 top/sub/ top/sub/deeper/run.sh top/empty-folder &&
        compare_paths 0 top/deeper-link top/sub/file.txt &&
        compare_paths 1 top/su top/dangling
    [[ $(tree_of "tree-$seal.program-paths" | grep -c .) -eq 2 ]] ||
        fail "top/su top/dangling did not make just top and its link"
    name=index-block-$seal; make "$name" "$seal" names && compare
    [[ $failures -eq 0 ]] && echo "PASS $seal archives"
done

# An area filled by its text to the last byte, with no NUL and no extension after it, as the
# plain layout allows (the window's writer makes it when the lines fit exactly): an archive
# of flat files with the extension the terminal wrote cut away and the names in its lines
# lengthened (names lie in the text only) until the text is exactly 102400 bytes.
mkdir fill
/usr/bin/python3 - "$program" <<'PY' || fail "no filled area made"
import os, subprocess, sys
program, area = sys.argv[1], 102400
names = ["%03d" % i for i in range(420)]
for name in names:
    open(os.path.join("fill", name), "w").write("x")
subprocess.run([program, "-q", "--password-file", "pw", "--no-encrypt", "-o", "filled.run"] +
               [os.path.join("fill", n) for n in names], check=True)
data = bytearray(open("filled.run", "rb").read())
head, lines = data[-area:][:data[-area:].index(0)].split(b"\n", 1)
lines = lines.split(b"\n")
missing = area - (len(head) + 1 + sum(len(l) + 1 for l in lines) - 1)
for i, line in enumerate(lines[:-1]):
    name, sizes = line.split(b"\t")
    grow = min(missing, 250 - len(name))
    lines[i] = name + b"n" * grow + b"\t" + sizes
    missing -= grow
text = head + b"\n" + b"\n".join(lines)
assert len(text) == area and text.endswith(b"\n*EIDX*"), len(text)
data[-area:] = text
open("filled.run", "wb").write(data)
PY
name=filled untimed=yes; [[ -f filled.run ]] && compare && echo "PASS a text that fills the area"
[[ $failures -eq 0 ]]
