#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Where the system refuses files in memory (memfd_create fails, under a preloaded layer),
# the window part is loaded from a private file instead: made in a new folder under
# $XDG_RUNTIME_DIR only when that is a folder, no link, this user's own and of mode 0700,
# else under /tmp; loaded through /proc/self/fd of its descriptor, never by a name in a
# folder; and by the time the window is up, nothing of it is left. Where no private folder
# can be made either, the program says so, and not that a library is missing.
#   window_part_file_test.sh PATH_OF_QUILLPACK
# QUILLPACK_MEMORY_FILE_REFUSAL names the preloaded layer (set by ctest); it logs the
# folders made and the paths loaded.
set -euo pipefail

source "$(dirname "$0")/x_session.sh" "$@"
program=$1
layer=${QUILLPACK_MEMORY_FILE_REFUSAL:?}
log=$work/loader.log

# start RUNTIME [VAR=VALUE...]: starts the program under the layer with XDG_RUNTIME_DIR set
# to RUNTIME (unset when it is "-"); sets $pid.
start() {
    local runtime=$1
    shift
    : >"$log"
    local -a environment=(LD_PRELOAD="$layer" QUILLPACK_LOADER_LOG="$log"
        ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" "$@")
    if [[ $runtime == - ]]; then
        env -u XDG_RUNTIME_DIR "${environment[@]}" "$program" >"$work/window.log" 2>&1 &
    else
        env XDG_RUNTIME_DIR="$runtime" "${environment[@]}" "$program" >"$work/window.log" 2>&1 &
    fi
    pid=$!
    pids+=("$pid")
}

stop() {
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}

# expect_window ROW BASE: the window opens; the one private folder was made in BASE and is
# gone; the part was loaded through /proc/self/fd, and nothing from a folder of its own.
expect_window() {
    local row=$1 base=$2
    timeout 30 xdotool search --sync --onlyvisible --name '^Compress$' >/dev/null ||
        fail "$row: no window where files in memory are refused"
    local folders
    folders=$(grep '^mkdtemp ' "$log" | cut -d' ' -f2-)
    [[ $(grep -c '^mkdtemp ' "$log") -eq 1 ]] || fail "$row: folders made: $folders"
    [[ $(dirname "$folders") == "$base" ]] || fail "$row: the private folder $folders is not in $base"
    [[ ! -e $folders ]] || fail "$row: $folders is left"
    grep -q '^dlopen /proc/self/fd/[0-9]*$' "$log" || fail "$row: the part was not loaded through its descriptor"
    ! grep -q '^dlopen .*quillpack-window-' "$log" || fail "$row: the part was loaded by its name"
    stop
}

# The runtime folder as the system makes it: used.
runtime=$work/runtime
mkdir -m 0700 "$runtime"
start "$runtime"
expect_window "a private runtime folder" "$runtime"
left=$(find "$runtime" -mindepth 1)
[[ -z $left ]] || fail "left in the runtime folder: $left"

# Runtime folders that cannot be trusted, or none: /tmp instead.
ln -s "$runtime" "$work/runtime-link"
start "$work/runtime-link"
expect_window "a runtime folder that is a link" /tmp

mkdir -m 0755 "$work/runtime-open"
start "$work/runtime-open"
expect_window "a runtime folder others may read" /tmp

mkdir -m 0700 "$work/runtime-setgid"
chmod 2700 "$work/runtime-setgid"
start "$work/runtime-setgid"
expect_window "a runtime folder of mode 2700" /tmp

: >"$work/runtime-file"
start "$work/runtime-file"
expect_window "a runtime folder that is a file" /tmp

start "$work/no-such-folder"
expect_window "a missing runtime folder" /tmp

start -
expect_window "no runtime folder set" /tmp

start "relative/runtime"
expect_window "a relative runtime folder" /tmp

if [[ $(id -u) -eq 0 ]]; then
    mkdir -m 0700 "$work/runtime-other"
    chown nobody "$work/runtime-other"
    start "$work/runtime-other"
    expect_window "a runtime folder of another user" /tmp
else
    echo "one row skipped: a folder of another user needs root to make"
fi

# No private folder anywhere: the reason, and no library named as missing.
start "$runtime" QUILLPACK_REFUSE_FOLDERS=1
status=0
wait "$pid" || status=$?
[[ $status -eq 2 ]] || fail "no private folder: exit status $status, expected 2"
expected="error: the window cannot open: its part can be put neither in memory nor in a private file (no file in memory: Function not implemented; no private folder in $runtime: Permission denied); to unpack in a terminal:"
grep -qF -- "$expected" "$work/window.log" || fail "no private folder: the reason is not given"
! grep -q 'libqt6widgets6\|cannot open without' "$work/window.log" ||
    fail "no private folder: a library is named as missing"
echo "PASS"
