#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real program under a virtual X server: started as built it opens a 421 x 301
# window titled "Compress", and Leave ends it with exit status 0; a copy of it with the
# marker "*IDX*" exactly 102400 bytes before its end opens a window titled "Extract".
#   window_title_test.sh PATH_OF_QUILLPACK
set -euo pipefail

source "$(dirname "$0")/x_session.sh" "$@"
program=$1

# Waits for a window with exactly this title and prints its id.
find_window() {
    timeout 30 xdotool search --sync --onlyvisible --name "^$1\$" | head -n 1
}

# Prints the window's inner width and height as "WIDTHxHEIGHT".
window_size() {
    xwininfo -id "$1" | awk '/^ +Width:/ { w = $2 } /^ +Height:/ { h = $2 } END { print w "x" h }'
}

# The window system may map the window before it settles; wait for the final size.
expect_size() {
    local window=$1 expected=$2 size=""
    for _ in $(seq 50); do
        size=$(window_size "$window")
        [[ $size == "$expected" ]] && return 0
        sleep 0.1
    done
    fail "window $window is $size, expected $expected"
}

# Plain program: archive mode.
"$program" >"$work/plain.log" 2>&1 &
plain=$!
pids+=("$plain")
compress=$(find_window Compress) || true
[[ -n $compress ]] || fail "no window titled Compress"
expect_size "$compress" 421x301

# Leave (340,50 75x23 inside the window) closes the window and so ends the program.
xdotool mousemove --sync --window "$compress" 377 61 click 1
status=0
timeout 30 tail --pid="$plain" -f /dev/null || fail "the program did not end after Leave"
wait "$plain" || status=$?
pids=()
[[ $status -eq 0 ]] || fail "the program ended with status $status after Leave"

# The marked copy: extract mode.
cp "$program" "$work/archive"
{
    printf '*IDX*'
    head -c $((102400 - 5)) /dev/zero
} >>"$work/archive"
chmod +x "$work/archive"
[[ $(tail -c 102400 "$work/archive" | head -c 5) == "*IDX*" ]] || fail "marker not in place"

"$work/archive" >"$work/archive.log" 2>&1 &
pids+=("$!")
extract=$(find_window Extract) || true
[[ -n $extract ]] || fail "no window titled Extract"
expect_size "$extract" 421x301

echo "PASS"
