#!/bin/bash
# SPDX-License-Identifier: MIT
# Archives made by earlier versions (and the current layouts), stored without their program
# part, read by today's program: each is given this program as its front, then --list must
# print what the manifest recorded, -t must pass and -d must give back every file, folder
# and link that went in, byte for byte, with the bits and times the layout keeps. An
# archive made for Windows gets the Windows program built beside this one as its front.
#   stored_archives_test.sh [--reader READER] PROGRAM DATA_FOLDER [plain-only]
# plain-only, for a build without encryption, passes over the sealed archives. With
# --reader, the archives (the program in front of each) are read by that second reader
# (contrib/quillpack_read.py, under /usr/bin/python3) instead, against the same manifest.
set -uo pipefail
export TZ=UTC LC_ALL=C
reader=
if [ "${1:-}" = --reader ]; then reader=$2; shift 2; fi
program=$1 data=$2 only=${3:-}
if [ -n "$reader" ]; then
  source "$(dirname "$0")/../support/skip.sh"
  needs_sealing_python
fi
work=$(mktemp -d)
trap 'rm -rf --one-file-system "$work"' EXIT
failures=0
fail() { echo "FAIL $name: $*"; failures=$((failures + 1)); }

# read_archive VERB_OPTION... ARCHIVE: the program, or the second reader, on the archive.
read_archive() {
  if [ -n "$reader" ]; then
    local verb=$1; shift
    case $verb in
      list) /usr/bin/python3 "$reader" --password-file "$work/password" --list "$@" ;;
      test) /usr/bin/python3 "$reader" --password-file "$work/password" -t "$@" ;;
      extract) /usr/bin/python3 "$reader" --password-file "$work/password" -d "$@" ;;
    esac
  else
    local verb=$1; shift
    case $verb in
      list) "$program" --password-file "$work/password" --tab -l "$@" ;;
      test) "$program" -q --password-file "$work/password" -t "$@" ;;
      extract) "$program" -q --password-file "$work/password" -d "$@" ;;
    esac
  fi
}

check_archive() {
  local archive=$work/$name.run out=$work/$name.out
  cat "$front_file" "$data/$name.tail" >"$archive"
  printf '%s\n' "$password" >"$work/password"

  grep '^list ' <<<"$entry" | sed 's/^list //' >"$work/expected-list"
  read_archive list "$archive" >"$work/list" 2>"$work/list-err"
  local status=$?
  [ $status -eq 0 ] || fail "--list ended with $status: $(cat "$work/list-err")"
  diff "$work/expected-list" "$work/list" >"$work/list-diff" || fail "--list differs: $(cat "$work/list-diff")"

  read_archive test "$archive" >"$work/test-out" 2>&1
  status=$?
  [ $status -eq 0 ] || fail "-t ended with $status: $(cat "$work/test-out")"

  mkdir "$out"
  read_archive extract "$out" "$archive" >"$work/extract-out" 2>&1
  status=$?
  [ $status -eq 0 ] || fail "-d ended with $status: $(cat "$work/extract-out")"

  local kind rest digest bits time path target
  while read -r kind rest; do
    case $kind in
      file)
        read -r digest bits time path <<<"$rest"
        [ -f "$out/$path" ] && [ ! -L "$out/$path" ] || { fail "file $path missing"; continue; }
        [ "$(sha256sum <"$out/$path" | cut -d' ' -f1)" = "$digest" ] || fail "file $path differs"
        check_kept "$path" "$bits" "$time" ;;
      folder)
        read -r bits time path <<<"$rest"
        [ -d "$out/$path" ] && [ ! -L "$out/$path" ] || { fail "folder $path missing"; continue; }
        check_kept "$path" "$bits" "$time" ;;
      link)
        read -r target path <<<"$rest"
        [ -L "$out/$path" ] || { fail "link $path missing"; continue; }
        [ "$(readlink "$out/$path")" = "$target" ] || fail "link $path points elsewhere" ;;
    esac
  done <<<"$entry"
  local made expected
  made=$(cd "$out" && find . -mindepth 1 | wc -l)
  expected=$(grep -c '^\(file\|folder\|link\) ' <<<"$entry")
  [ "$made" -eq "$expected" ] || fail "-d made $made items, $expected went in"
}

# Bits and times are compared where the archive's layout keeps them ("keeps bits times").
check_kept() {
  local path=$1 bits=$2 time=$3
  if grep -q '^keeps .*bits' <<<"$entry"; then
    [ "$(stat -c %a "$out/$path")" = "$bits" ] || fail "$path has bits $(stat -c %a "$out/$path"), not $bits"
  fi
  if grep -q '^keeps .*times' <<<"$entry"; then
    [ "$(stat -c %Y "$out/$path")" = "$time" ] || fail "$path has time $(stat -c %Y "$out/$path"), not $time"
  fi
}

# The manifest: one paragraph per archive, opened by "[name]".
read_count=0
while IFS= read -r -d '' entry; do
  name=$(sed -n 's/^\[\(.*\)\]$/\1/p' <<<"$entry" | head -n 1)
  [ -n "$name" ] || continue
  password=$(sed -n 's/^password //p' <<<"$entry")
  if [ "$only" = plain-only ] && grep -qx 'sealed yes' <<<"$entry"; then
    echo "passed over $name: sealed, and this build has no encryption"; continue
  fi
  [ -f "$data/$name.tail" ] || { fail "stored archive missing"; continue; }
  # "front windows": made for Windows, its program part is the Windows program beside this one.
  front_file=$program
  if grep -qx 'front windows' <<<"$entry"; then
    front_file=$(dirname "$program")/quillpack.exe
    [ -f "$front_file" ] || { echo "passed over $name: this build has no Windows program"; continue; }
  fi
  check_archive
  read_count=$((read_count + 1))
  echo "read $name ($(sed -n 's/^version //p' <<<"$entry"), $(sed -n 's/^layout //p' <<<"$entry"))"
done < <(awk 'BEGIN{RS=""; ORS="\0"} {print}' "$data/manifest")
[ $read_count -gt 0 ] || { echo "FAIL: no archive in the manifest"; exit 1; }
[ $failures -eq 0 ] || exit 1
echo "all $read_count stored archives read"
