#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The README's figures about the program are this build's: the libraries it links (no
# toolkit), the newest C library and C++ library symbol versions it needs, and the sizes of
# the program, of it stripped as the package installs it, and of a 1-byte archive. The
# figures are those of the build the README's commands make (Release, with the Windows
# program); any other build (BUILD names it) skips.
#   readme_figures_test.sh SOURCE_FOLDER PATH_OF_QUILLPACK BUILD
set -euo pipefail

[[ $# -eq 3 && -f $1/README.md && -x $2 ]] ||
    { echo "usage: $0 SOURCE_FOLDER PATH_OF_QUILLPACK the-readme-build|OTHER_BUILD" >&2; exit 2; }
source "$(dirname "$0")/../support/skip.sh"
[[ $3 == the-readme-build ]] ||
    skip_build "the README's figures are checked only in its own build (Release, with the Windows program); this is a $3"
readme=$(realpath "$1/README.md")
program=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# stated PATTERN: the README's number matched by the sed pattern, commas dropped.
stated() {
    local found
    found=$(tr '\n' ' ' <"$readme" | sed -n "s/.*$1.*/\\1/p" | tr -d ,)
    [[ -n $found ]] || fail "the README states nothing matching $1"
    echo "$found"
}

needed=$(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p' | sort | tr '\n' ' ')
for library in $needed; do
    [[ $library == @(libc.so.6|ld-linux*.so.*|libstdc++.so.6|libgcc_s.so.1|libm.so.6|libz.so.1|libzstd.so.1) ]] ||
        fail "the program links $library (all: $needed)"
done

newest() {
    objdump -T "$program" | grep -oE "\\($1_[0-9.]+\\)" | tr -d '()' | sort -uV | tail -n 1
}
[[ $(newest GLIBC) == "$(stated 'its newest symbol is `\(GLIBC_[0-9.]*\)`')" ]] ||
    fail "the newest C library symbol is $(newest GLIBC)"
[[ $(newest GLIBCXX) == "$(stated 'GCC 12 or later (`\(GLIBCXX_[0-9.]*\)`')" ]] ||
    fail "the newest C++ library symbol is $(newest GLIBCXX)"

[[ $(stat -c %s "$program") -eq $(stated '(the program, \([0-9,]*\) bytes') ]] ||
    fail "the program weighs $(stat -c %s "$program") bytes"
strip -o "$work/stripped" "$program"
[[ $(stat -c %s "$work/stripped") -eq $(stated 'program stripped (\([0-9,]*\) bytes)') ]] ||
    fail "the program stripped weighs $(stat -c %s "$work/stripped") bytes"
cd "$work"
printf 'x' >one
printf 'correct horse\n' >pw
"$program" -q -o one.run one --password-file pw
[[ $(stat -c %s one.run) -eq $(stated 'a 1-byte file weighs \([0-9,]*\) bytes') ]] ||
    fail "a 1-byte archive weighs $(stat -c %s one.run) bytes"
echo "PASS"
