#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Where the toolkit's own options name a display it cannot open, or a platform it cannot
# start, the program does not abort: it says so in the line it gives where there is no
# display at all, and nothing else, and ends with status 2. Under a virtual X server, so
# that a working DISPLAY beside the options changes nothing.
#   toolkit_start_test.sh PATH_OF_QUILLPACK
set -euo pipefail

source "$(dirname "$0")/x_session.sh" "$@"
program=$1

# A display number that no server answers.
absent=7391
while [[ -e /tmp/.X11-unix/X$absent ]]; do
    absent=$((absent + 1))
done

# The line and status of a start with no display at all.
set +e
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" >"$work/none.out" 2>"$work/none.err"
status=$?
set -e
[[ $status -eq 2 ]] || fail "without a display: status $status"
expected=$(cat "$work/none.err")
[[ $(wc -l <"$work/none.err") -eq 1 ]] || fail "without a display: not one line"

# run NAME ENV-ARG... -- PROGRAM-ARG...: the program, started by env with those settings and
# arguments, ends with status 2, says the no-display line only, and writes nothing else.
run() {
    local name=$1 settings=() status
    shift
    while [[ $1 != -- ]]; do
        settings+=("$1")
        shift
    done
    shift
    set +e
    timeout 60 env "${settings[@]}" "$program" "$@" >"$work/$name.out" 2>"$work/$name.err"
    status=$?
    set -e
    [[ $status -eq 2 ]] || fail "$name: status $status (134 is an abort)"
    [[ $(cat "$work/$name.err") == "$expected" ]] || fail "$name: said $(cat "$work/$name.err")"
    [[ ! -s $work/$name.out ]] || fail "$name: wrote to standard output"
}

run display-absent -- -display ":$absent"
run display-absent-no-DISPLAY -u DISPLAY -- -display ":$absent"
run platform-xcb-no-DISPLAY -u DISPLAY -u WAYLAND_DISPLAY -- -platform xcb
run platform-xcb-display-absent -- -platform xcb -display ":$absent"
run platform-unknown -- -platform no-such-platform
run platform-in-environment-unknown QT_QPA_PLATFORM=no-such-platform --

echo "PASS"
