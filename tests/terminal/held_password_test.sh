#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# While the terminal face holds a password, its process makes no core file and is not
# dumpable: for -o, --list and -t, the program is held at the password's read (a FIFO), and
# its limits say "Max core file size 0 0"; run as another user (when the test is root), its
# /proc files then belong to root, as the kernel makes them for a process that is not
# dumpable. The run then ends as it would.
#   held_password_test.sh PATH_OF_QUILLPACK
set -uo pipefail

[[ $# -eq 1 && -x "$1" ]] || { echo "usage: $0 PATH_OF_QUILLPACK" >&2; exit 2; }
program=$(realpath "$1")
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
work=$(mktemp -d)
chmod 0755 "$work"
pid=
trap '[[ -n $pid ]] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; [[ -s $work/err ]] && sed 's/^/    /' "$work/err"; exit 1; }

password="correct horse"
cd "$work" || exit 1
printf 'some text\n' >a.txt
printf '%s\n' "$password" >pw
"$program" -q -o sealed.run a.txt --password-file pw || fail "cannot make the fixture archive"
chmod 0644 a.txt pw sealed.run

# As another user where the test may start one, so that ownership shows dumpability.
as_other=()
if [[ $(id -u) -eq 0 ]]; then
    as_other=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
    chown nobody "$work"
else
    echo "the dumpable check skipped: running the program as another user needs root"
fi

# check VERB...: starts the program with its password from a FIFO, checks it while it waits
# for the password, then gives it and expects status 0.
check() {
    rm -f fifo out.run
    mkfifo fifo
    chmod 0666 fifo
    "${as_other[@]}" "$program" "$@" --password-file fifo >/dev/null 2>"$work/err" &
    pid=$!
    # Opening the FIFO waits for the program to open it, which it does once it holds to
    # keep the password private.
    exec 3>fifo
    grep -q '^Max core file size *0 *0 ' "/proc/$pid/limits" ||
        fail "$*: the process may make a core file: $(grep 'core' "/proc/$pid/limits")"
    if [[ ${#as_other[@]} -gt 0 ]]; then
        [[ $(stat -c %u "/proc/$pid/mem") -eq 0 ]] || fail "$*: the process is dumpable"
    fi
    printf '%s\n' "$password" >&3
    exec 3>&-
    wait "$pid"
    local status=$?
    pid=
    [[ $status -eq 0 ]] || fail "$*: exit status $status"
}

check -q -o out.run a.txt
check --list sealed.run
check -q -t sealed.run
echo "PASS"
