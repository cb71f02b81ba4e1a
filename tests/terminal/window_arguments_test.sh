#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The window still opens under a virtual X server: with no arguments, with the toolkit's
# own options (one dash or two, and -platform/-display naming the display when DISPLAY is
# unset), and with bare files and folders (which land in the list as a drop puts them
# there: file_drop_test).
#   window_arguments_test.sh PATH_OF_QUILLPACK
set -euo pipefail

source "$(dirname "$0")/../process/x_session.sh" "$@"
program=$1

# start NAME ARG...: starts the program with the arguments, logging to $work/NAME.log.
start() {
    local name=$1
    shift
    "$@" >"$work/$name.log" 2>&1 &
    pids+=("$!")
}

# stop: ends every program started so far.
stop() {
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    pids=()
}

# expect_window TITLE WHY: a visible window with exactly this title appears.
expect_window() {
    timeout 30 xdotool search --sync --onlyvisible --name "^$1\$" >/dev/null || fail "no window titled $1 $2"
}

start plain "$program"
expect_window Compress "with no arguments"
stop

start toolkit "$program" -style fusion --reverse -qwindowgeometry 421x301+20+20
expect_window Compress "with the toolkit's options"
stop

start platform env -u DISPLAY "$program" -platform xcb -display "$DISPLAY"
expect_window Compress "with -platform and -display and no DISPLAY"
stop

printf 'some text\n' >"$work/a.txt"
: >"$work/empty"
mkdir -p "$work/folder"
printf 'inside\n' >"$work/folder/inside.txt"
start files "$program" "$work/a.txt" "$work/empty" "$work/folder"
expect_window Compress "with bare files and a folder"
stop

echo "PASS"
