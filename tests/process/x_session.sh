# SPDX-License-Identifier: MIT
# For the process tests, sourced first thing with the test's arguments:
#   source "$(dirname "$0")/x_session.sh" "$@"
# Runs the calling test again under its own virtual X server (one argument: the built
# quillpack), or skips where none can be had; gives it a fresh folder $work, removed at
# the end; ends at the end every process whose id it adds to pids; and offers fail
# MESSAGE, which prints the message and the programs' logs ($work/*.log) and exits 1.
if [[ -z "${QUILLPACK_UNDER_X:-}" ]]; then
    [[ $# -eq 1 && -x "$1" ]] || { echo "usage: $0 PATH_OF_QUILLPACK" >&2; exit 2; }
    source "$(dirname "${BASH_SOURCE[0]}")/../support/skip.sh"
    needs_commands xvfb-run Xvfb xauth xdotool xwininfo
    export QUILLPACK_UNDER_X=1
    # -noreset: the server does not reset when its last client goes (a program a step
    # ended), which would refuse the next step's connections for a moment.
    exec timeout 240 xvfb-run -a -s "-screen 0 1024x768x24 -noreset" bash "$0" "$1"
fi
unset QT_QPA_PLATFORM

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    for log in "$work"/*.log; do
        [[ -s $log ]] && { echo "--- $log" >&2; cat "$log" >&2; }
    done
    exit 1
}
