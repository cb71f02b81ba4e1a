#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Win32 window under Wine, driven as the process tests drive the Qt window: the
# program opens a 421 x 301 window titled "Compress", and Leave ends it with status 0; a
# copy of it marked as an archive opens one titled "Extract". Through the probe (the same
# window with its messages logged and its dialogs scripted; the files come as a drop) an
# archive made in the window unpacks through the window of that archive byte for byte,
# and a wrong password is told "Incorrect password supplied." and ends in "Failed"; so does
# a sealed archive, made by the probe's terminal face. The rows show "/" between a path's
# parts, and the focus comes back after a refusal's message boxes, About and a help popup,
# as the window's own calls read them. Leave
# or Escape during a long run ends the program, and the earlier file at the output stays
# as it was.
# At 144 dpi the program's client area is 632 x 452, and Leave is where it is scaled to.
#   window_rows_test.sh QUILLPACK_EXE WINDOW_PROBE_EXE
# Needs WINEPREFIX (a prefix made for the run); runs under its own virtual X server.
set -euo pipefail

if [[ -z "${QUILLPACK_UNDER_X:-}" ]]; then
    [[ $# -eq 2 && -f "$1" && -f "$2" ]] || { echo "usage: $0 QUILLPACK_EXE WINDOW_PROBE_EXE" >&2; exit 2; }
    source "$(dirname "$0")/../support/skip.sh"
    needs_commands wine xvfb-run Xvfb xauth xdotool
    export QUILLPACK_UNDER_X=1
    exec timeout 300 xvfb-run -a -s "-screen 0 1024x768x24 -noreset" bash "$0" "$@"
fi
program=$1
probe=$2
# Wine reads the command line and file names of Unix in the locale's encoding: UTF-8.
export LC_ALL=C.UTF-8
password="process password"

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf --one-file-system "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    for log in "$work"/*.log "$work"/*.messages; do
        [[ -s $log ]] && { echo "--- $log" >&2; cat "$log" >&2; }
    done
    exit 1
}

windows_path() {
    winepath -w "$1" 2>/dev/null
}

# The window's places, as in the Qt window: "...", Archive or Extract, Leave, password.
output_path=(280 31)
run=(377 31)
leave=(377 61)
password_field=(215 60)

window_size() {
    xwininfo -id "$1" | awk '/^ +Width:/ { w = $2 } /^ +Height:/ { h = $2 } END { print w "x" h }'
}

click() {
    xdotool mousemove --sync --window "$1" "$2" "$3" click 1
}

# Starts a program under Wine (the name of its log first) and waits for its window with
# the title; sets started and window. Under load Wine now and then fails to start a
# program at all (it ends at once, showing nothing), and a prefix just made may still
# hold a desktop that has no display for a moment: such a start is tried again a little
# later.
open_window() {
    local name=$1 title=$2
    shift 2
    for _ in 1 2 3; do
        wine "$@" >"$work/$name.log" 2>&1 &
        started=$!
        pids+=("$started")
        for _ in $(seq 900); do
            window=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -n 1) || true
            [[ -n $window ]] && return 0
            kill -0 "$started" 2>/dev/null || break
            sleep 0.1
        done
        kill -0 "$started" 2>/dev/null && fail "$* shows no window titled $title"
        sleep 3
    done
    fail "$* ended three times without a window titled $title"
}

# Waits for the process to end and checks its status.
expect_end() {
    local pid=$1 status=0
    timeout 60 tail --pid="$pid" -f /dev/null || fail "the program did not end after Leave"
    wait "$pid" || status=$?
    [[ $status -eq 0 ]] || fail "the program ended with status $status"
}

# Waits for a line in the probe's log.
expect_logged() {
    local log=$1 line=$2
    for _ in $(seq 600); do
        grep -qxF -- "$line" "$log" 2>/dev/null && return 0
        sleep 0.1
    done
    fail "no line '$line' in $log"
}

type_password() {
    click "$1" "${password_field[@]}"
    xdotool type --delay 20 "$2"
}

# The program as built: archive mode, then Leave.
open_window plain Compress "$program"
[[ $(window_size "$window") == 421x301 ]] || fail "Compress is $(window_size "$window")"
click "$window" "${leave[@]}"
expect_end "$started"

# A copy marked as an archive: extract mode.
cp "$program" "$work/marked.exe"
{
    printf '*IDX*'
    head -c $((102400 - 5)) /dev/zero
} >>"$work/marked.exe"
open_window marked Extract "$work/marked.exe"
[[ $(window_size "$window") == 421x301 ]] || fail "Extract is $(window_size "$window")"
click "$window" "${leave[@]}"
expect_end "$started"

# Archive mode in the probe: files dropped, output chosen, password typed, Archive.
mkdir "$work/in" "$work/out"
head -c 300000 /dev/urandom >"$work/in/random.bin"
printf 'h\xc3\xa9llo\n' >"$work/in/caf$(printf '\xc3\xa9').txt"
printf 'save\t%s\n' "$(windows_path "$work/made.exe")" >"$work/archive.answers"
export QUILLPACK_PROBE_LOG QUILLPACK_PROBE_ANSWERS
QUILLPACK_PROBE_LOG=$(windows_path "$work/archive.messages")
QUILLPACK_PROBE_ANSWERS=$(windows_path "$work/archive.answers")
open_window archive Compress "$probe" "$(windows_path "$work/in/random.bin")" "$(windows_path "$work/in/café.txt")"
expect_logged "$work/archive.messages" $'window\tCompress\t421x301'
type_password "$window" "$password"
click "$window" "${output_path[@]}"
click "$window" "${run[@]}"
expect_logged "$work/archive.messages" $'Information\tDone'
click "$window" "${leave[@]}"
expect_end "$started"
[[ $(grep -c . "$work/archive.messages") -eq 3 ]] || fail "archiving said more than Done"

# The archive's own window unpacks it.
printf 'folder\t%s\n' "$(windows_path "$work/out")" >"$work/extract.answers"
QUILLPACK_PROBE_LOG=$(windows_path "$work/extract.messages")
QUILLPACK_PROBE_ANSWERS=$(windows_path "$work/extract.answers")
open_window extract Extract "$work/made.exe"
expect_logged "$work/extract.messages" $'window\tExtract\t421x301'
type_password "$window" "$password"
click "$window" "${output_path[@]}"
click "$window" "${run[@]}"
expect_logged "$work/extract.messages" $'Information\tDone'
click "$window" "${leave[@]}"
expect_end "$started"
cmp "$work/in/random.bin" "$work/out/random.bin" || fail "random.bin differs"
cmp "$work/in/café.txt" "$work/out/café.txt" || fail "café.txt differs"

# A wrong password: the engine's Error, then Failed; nothing is written.
mkdir "$work/wrong"
printf 'folder\t%s\n' "$(windows_path "$work/wrong")" >"$work/wrong.answers"
QUILLPACK_PROBE_LOG=$(windows_path "$work/wrong.messages")
QUILLPACK_PROBE_ANSWERS=$(windows_path "$work/wrong.answers")
open_window wrong Extract "$work/made.exe"
expect_logged "$work/wrong.messages" $'window\tExtract\t421x301'
type_password "$window" "not the password"
click "$window" "${output_path[@]}"
click "$window" "${run[@]}"
expect_logged "$work/wrong.messages" $'Information\tFailed'
click "$window" "${leave[@]}"
expect_end "$started"
diff <(sed -n 2,3p "$work/wrong.messages") <(printf 'Error\tIncorrect password supplied.\nInformation\tFailed\n') ||
    fail "the wrong password's messages are not as expected"
[[ -z $(ls -A "$work/wrong") ]] || fail "a wrong password wrote files"

# The window's state as its own calls read it (the probe's state log, its messages shown in
# real message boxes): rows with "/" between a path's parts however it was given, and the
# keyboard focus back in the password field after a refusal's boxes, on the About button
# after About, and in the password field after its help popup.
password_id=109
about_id=111
expect_focus() {
    local state=$1 id=$2 what=$3 last=""
    for _ in $(seq 100); do
        last=$(grep '^focus' "$state" 2>/dev/null | tail -n 1 | cut -f2) || true
        [[ $last == "$id" ]] && return 0
        sleep 0.1
    done
    fail "the focus after $what is on '$last', not $id"
}
state=$work/state.log
export QUILLPACK_PROBE_STATE
QUILLPACK_PROBE_STATE=$(windows_path "$state")
QUILLPACK_PROBE_LOG=$(windows_path "$work/focus.messages")
open_window focus Compress "$probe" "$(windows_path "$work/in/random.bin")"
expect_logged "$work/focus.messages" $'window\tCompress\t421x301'
row_path=$(windows_path "$work/in/random.bin" | tr '\\' /)
for _ in $(seq 100); do grep -q '^rows' "$state" && break; sleep 0.1; done
grep -qxF -- "$(printf 'rows\t%s - 292(kb)' "$row_path")" "$state" ||
    fail "the row is not $row_path with its size: $(grep '^rows' "$state")"
type_password "$window" "short"
click "$window" "${run[@]}"
expect_logged "$work/focus.messages" $'Information\tFailed'
expect_focus "$state" "$password_id" "a refused password"
click "$window" 20 271
sleep 1
xdotool key --clearmodifiers Escape
expect_focus "$state" "$about_id" "About"
click "$window" "${password_field[@]}"
expect_focus "$state" "$password_id" "a click in the password field"
xdotool key --clearmodifiers F1
for _ in $(seq 50); do [[ $(grep '^focus' "$state" | tail -n 1 | cut -f2) == other ]] && break; sleep 0.1; done
xdotool key --clearmodifiers Escape
expect_focus "$state" "$password_id" "the help popup"
click "$window" "${leave[@]}"
expect_end "$started"
unset QUILLPACK_PROBE_STATE

# A sealed archive (the terminal face's -o; its program is the probe) opens in the window
# with its password, byte for byte, and refuses a wrong one as the plain one does.
printf '%s\n' "$password" >"$work/pw"
(cd "$work/in" && wine "$probe" -q -o "$(windows_path "$work/sealed.exe")" random.bin café.txt \
    --password-file "$(windows_path "$work/pw")") </dev/null >"$work/seal.log" 2>&1 ||
    fail "the probe's terminal face made no sealed archive"
grep -qF "$(cat "$work/in/café.txt")" "$work/sealed.exe" && fail "the sealed archive holds a file's text"
for attempt in wrong right; do
    mkdir "$work/sealed-$attempt"
    printf 'folder\t%s\n' "$(windows_path "$work/sealed-$attempt")" >"$work/sealed-$attempt.answers"
    QUILLPACK_PROBE_LOG=$(windows_path "$work/sealed-$attempt.messages")
    QUILLPACK_PROBE_ANSWERS=$(windows_path "$work/sealed-$attempt.answers")
    open_window "sealed-$attempt" Extract "$work/sealed.exe"
    expect_logged "$work/sealed-$attempt.messages" $'window\tExtract\t421x301'
    typed=$password ended=$'Information\tDone'
    [[ $attempt == right ]] || typed="not the password" ended=$'Information\tFailed'
    type_password "$window" "$typed"
    click "$window" "${output_path[@]}"
    click "$window" "${run[@]}"
    expect_logged "$work/sealed-$attempt.messages" "$ended"
    click "$window" "${leave[@]}"
    expect_end "$started"
done
diff <(sed -n 2,3p "$work/sealed-wrong.messages") <(printf 'Error\tIncorrect password supplied.\nInformation\tFailed\n') ||
    fail "the sealed archive's wrong password messages are not as expected"
[[ -z $(ls -A "$work/sealed-wrong") ]] || fail "a wrong password unpacked the sealed archive"
[[ $(grep -c . "$work/sealed-right.messages") -eq 3 ]] || fail "unpacking the sealed archive said more than Done"
cmp "$work/in/random.bin" "$work/sealed-right/random.bin" || fail "random.bin of the sealed archive differs"
cmp "$work/in/café.txt" "$work/sealed-right/café.txt" || fail "café.txt of the sealed archive differs"

# Leave, and Escape, while the title counts bytes done: the run stops, the program ends,
# nothing more is said, and the earlier file at the output path is as it was.
head -c $((768 << 20)) /dev/urandom >"$work/in/large.bin"
earlier="an earlier archive, to be kept as it is"
printf '%s\n' "$earlier" >"$work/kept.exe"
printf 'save\t%s\n' "$(windows_path "$work/kept.exe")" >"$work/stop.answers"
QUILLPACK_PROBE_ANSWERS=$(windows_path "$work/stop.answers")
under_way='^Compress [1-9][0-9]?%$'
for stop in leave escape; do
    QUILLPACK_PROBE_LOG=$(windows_path "$work/$stop.messages")
    open_window "$stop" Compress "$probe" "$(windows_path "$work/in/large.bin")"
    expect_logged "$work/$stop.messages" $'window\tCompress\t421x301'
    type_password "$window" "$password"
    click "$window" "${output_path[@]}"
    click "$window" "${run[@]}"
    title=""
    for _ in $(seq 1000); do
        title=$(xdotool getwindowname "$window" 2>/dev/null) || true
        [[ $title =~ $under_way ]] && break
        sleep 0.05
    done
    [[ $title =~ $under_way ]] || fail "the title shows no share under way (last: $title)"
    if [[ $stop == leave ]]; then
        click "$window" "${leave[@]}"
    else
        xdotool key --clearmodifiers Escape
    fi
    expect_end "$started"
    diff <(printf 'window\tCompress\t421x301\nended\t0\n') "$work/$stop.messages" ||
        fail "stopping with $stop said more than nothing"
    [[ $(cat "$work/kept.exe") == "$earlier" ]] || fail "the earlier file was not kept ($stop)"
    [[ $(ls -A "$work" | grep -c '^\.') -eq 0 ]] || fail "a temporary file was left: $(ls -A "$work")"
done

# At 144 dpi (the prefix's setting, for this row only): everything scaled by 1.5.
dpi_key='HKCU\Control Panel\Desktop'
wine reg add "$dpi_key" /v LogPixels /t REG_DWORD /d 144 /f >/dev/null 2>&1
trap 'wine reg delete "$dpi_key" /v LogPixels /f >/dev/null 2>&1 || true; cleanup' EXIT
open_window scaled Compress "$program"
[[ $(window_size "$window") == 632x452 ]] || fail "Compress at 144 dpi is $(window_size "$window")"
click "$window" $((leave[0] * 3 / 2)) $((leave[1] * 3 / 2))
expect_end "$started"

echo "PASS"
