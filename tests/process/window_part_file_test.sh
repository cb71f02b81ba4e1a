#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Where the system refuses files in memory (memfd_create fails, under a preloaded layer),
# the window part is loaded from a private file in $XDG_RUNTIME_DIR instead: the window
# opens, and by then nothing of the part is left in that folder.
#   window_part_file_test.sh PATH_OF_QUILLPACK
# QUILLPACK_MEMORY_FILE_REFUSAL names the preloaded layer (set by ctest).
set -euo pipefail

source "$(dirname "$0")/x_session.sh" "$@"
program=$1
layer=${QUILLPACK_MEMORY_FILE_REFUSAL:?}

runtime=$work/runtime
mkdir -m 0700 "$runtime"
XDG_RUNTIME_DIR=$runtime LD_PRELOAD=$layer \
    ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0 \
    "$program" >"$work/window.log" 2>&1 &
pids+=("$!")
timeout 30 xdotool search --sync --onlyvisible --name '^Compress$' >/dev/null ||
    fail "no window where files in memory are refused"
left=$(find "$runtime" -mindepth 1)
[[ -z $left ]] || fail "left in the runtime folder: $left"
echo "PASS"
