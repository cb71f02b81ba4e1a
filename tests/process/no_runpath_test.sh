#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# No binary the build makes, nor the program as installed, carries an RPATH or RUNPATH
# that could make the loader look beside the file or in the current folder: an entry
# that is empty (the current folder), relative, or holds $ORIGIN fails the test.
#   no_runpath_test.sh PATH_OF_QUILLPACK
# QUILLPACK_BUILD_DIR names the build tree and QUILLPACK_CMAKE its cmake (set by ctest).
set -euo pipefail

program=$1
build=${QUILLPACK_BUILD_DIR:?}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
# Each RPATH or RUNPATH list of an ELF file, one a line; nothing for other files.
search_lists() {
    [[ $(head -c 4 "$1" | od -An -c | tr -d ' ') == '177ELF' ]] || return 0
    readelf -d "$1" | sed -n 's/.*(R\(UN\)\{0,1\}PATH).*\[\(.*\)\]$/\2/p'
}

# Every entry of every list must be an absolute folder (the empty entry is the current one).
check() {
    local file=$1 list rest entry
    while IFS= read -r list; do
        rest=$list
        while :; do
            entry=${rest%%:*}
            if [[ $entry != /* || $entry == *ORIGIN* ]]; then
                echo "FAIL: $file searches \"$entry\" (in [$list])"
                failures=$((failures + 1))
                break
            fi
            [[ $rest == *:* ]] || break
            rest=${rest#*:}
        done
    done < <(search_lists "$file")
}

checked=0
while IFS= read -r -d '' file; do
    check "$file"
    checked=$((checked + 1))
done < <(find "$build" -type f -perm -u+x -not -path '*/CMakeFiles/*' -print0)
check "$program"

"${QUILLPACK_CMAKE:-cmake}" --install "$build" --prefix "$work/prefix" >/dev/null
installed=$(find "$work/prefix" -type f -name quillpack)
[[ -n $installed ]] || { echo "FAIL: the install made no program"; exit 1; }
check "$installed"

[[ $checked -gt 0 ]] || { echo "FAIL: no binary found under $build"; exit 1; }
[[ $failures -eq 0 ]] || exit 1
echo "PASS"
