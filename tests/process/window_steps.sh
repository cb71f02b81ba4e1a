# SPDX-License-Identifier: MIT
# Steps of a person at the program's windows, for the process tests that use them;
# sourced first thing with the test's arguments, in place of x_session.sh:
#   source "$(dirname "$0")/window_steps.sh" "$@"
# Sets program (the built quillpack) and password (the text type_password types).
source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh" "$@"
program=$1
password="process password"

# Buttons at their places in the window: Add Files, "...", Archive or Extract, Leave.
add_files=(267 271)
output_path=(280 31)
run=(377 31)
leave=(377 61)

# Waits at most the given seconds for a visible window of the process with exactly
# this title, and prints its id.
find_window() {
    timeout "$3" xdotool search --sync --all --onlyvisible --pid "$1" --name "^$2\$" |
        head -n 1
}

# Gives the window the keyboard and waits until the X server has moved it there.
focus() {
    xdotool windowfocus --sync "$1"
    for _ in $(seq 50); do
        [[ $(xdotool getwindowfocus) == "$1" ]] && return 0
        sleep 0.1
    done
    fail "window $1 did not get the keyboard"
}

click() {
    xdotool mousemove --sync --window "$1" "$2" "$3" click 1
}

# Presses the button at x y of the window until the process shows a window with the
# title, and prints that window's id. A press that arrives while the toolkit is still
# leaving a closed dialog is dropped; pressing again is harmless, as a dialog or a
# message, once up, is modal and holds back every further press.
press_for() {
    local window=$1 pid=$2 x=$3 y=$4 title=$5 shown
    for _ in 1 2 3 4; do
        click "$window" "$x" "$y"
        shown=$(find_window "$pid" "$title" 5) || true
        [[ -n $shown ]] && { echo "$shown"; return 0; }
    done
    fail "no window titled $title after pressing at $x,$y"
}

# Replaces the file name in the dialog by the text, accepts, and waits until it is gone.
answer_dialog() {
    local dialog=$1 pid=$2 title=$3 text=$4
    focus "$dialog"
    xdotool key --clearmodifiers ctrl+a
    xdotool type --delay 10 "$text"
    xdotool key Return
    for _ in $(seq 100); do
        xdotool search --all --onlyvisible --pid "$pid" --name "^$title\$" >/dev/null ||
            return 0
        sleep 0.1
    done
    fail "the dialog $title did not accept $text"
}

# Types into the password field. Done before any dialog, whose closing moves the
# keyboard on its own time.
type_password() {
    focus "$1"
    click "$1" 215 60
    xdotool type --delay 10 "$password"
}

# Starts the program, waits for its window with the title and types the password
# there; sets started (the process) and started_window.
start() {
    "$1" >"$work/$2.log" 2>&1 &
    started=$!
    pids+=("$started")
    started_window=$(find_window "$started" "$2" 30) || true
    [[ -n $started_window ]] || fail "$1 opens no window titled $2"
    type_password "$started_window"
}
