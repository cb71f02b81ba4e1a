#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Two builds of this source in different folders give the same Debian package, byte for
# byte (its members dated by the changelog), and so the same contents, the stripped
# program among them, and no path of either folder enters the program or
# the files configured into it. The two builds run side by side, each with JOBS jobs.
#   reproducible_build_test.sh SOURCE_FOLDER JOBS
set -euo pipefail

[[ $# -eq 2 && -f $1/CMakeLists.txt ]] || { echo "usage: $0 SOURCE_FOLDER JOBS" >&2; exit 2; }
source_tree=$(realpath "$1")
jobs=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# build FOLDER: the program and its package only, extracted to FOLDER/root.
build() {
    local folder=$1
    { cmake -S "$source_tree" -B "$folder" -DQUILLPACK_TESTS=OFF -DQUILLPACK_BENCH=OFF &&
        cmake --build "$folder" -j"$jobs" &&
        (cd "$folder" && cpack -G DEB); } >"$folder.log" 2>&1 ||
        { tail -n 30 "$folder.log" >&2; fail "the build in $folder failed"; }
    dpkg-deb -x "$folder"/quillpack_*.deb "$folder/root"
}

build "$work/first" &
first=$!
build "$work/second-folder" &
second=$!
built=yes
wait "$first" || built=""
wait "$second" || built=""
[[ -n $built ]] || exit 1

cmp "$work"/first/quillpack_*.deb "$work"/second-folder/quillpack_*.deb ||
    fail "the two packages' bytes differ"
diff -r "$work/first/root" "$work/second-folder/root" >"$work/diff" ||
    fail "the packages differ: $(head -n 5 "$work/diff")"
for folder in "$work/first" "$work/second-folder"; do
    for file in "$folder/program/quillpack" "$folder/ui/qt.conf"; do
        ! grep -qaF -e "$folder" -e "$source_tree" "$file" ||
            fail "$file names the build or the source folder"
    done
done
echo "PASS"
