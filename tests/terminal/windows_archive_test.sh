#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# quillpack --windows on Linux, run as a process with no display: the archive's program part
# is the Windows program built beside the program, byte for byte, and the archive reads back
# here as data; only the Windows program the build made is taken, from beside the program
# or from ../lib/quillpack/; an archive for Windows is encrypted unless --no-encrypt; names
# Windows cannot hold, and names that differ only in case from one stored, are left out at
# the sender and named.
#   windows_archive_test.sh PATH_OF_QUILLPACK [ROW...]
set -uo pipefail

[[ $# -ge 1 && -x "$1" ]] || { echo "usage: $0 PATH_OF_QUILLPACK [ROW...]" >&2; exit 2; }
program=$(realpath "$1")
windows_program=$(dirname "$program")/quillpack.exe
shift
[[ -f $windows_program ]] || { echo "FAIL: no Windows program at $windows_program"; exit 1; }
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() {
    echo "    $*"
    [[ -s $row/err ]] && { echo "    --- stderr"; sed 's/^/    /' "$row/err" | head -20; }
    exit 1
}
# run_as FILE [ARG...]: FILE in the row's folder, no terminal; sets $status and $row/err.
run_as() {
    local file=$1
    shift
    (cd "$row/cwd" && exec setsid -w "$file" "$@") </dev/null >"$row/out" 2>"$row/err"
    status=$?
}
run() { run_as "$program" "$@"; }
expect_status() { [[ $status -eq $1 ]] || fail "exit status $status, expected $1"; }
expect_err() { grep -qF -- "$1" "$row/err" || fail "standard error lacks: $1"; }
expect_no_archive() { [[ ! -e $row/cwd/$1 ]] || fail "$1 was written"; }

new_row() {
    row=$scratch/$1
    mkdir -p "$row/cwd"
    cd "$row/cwd" || exit 1
    printf 'hello, world\n%.0s' {1..200} >a.txt
    head -c 300000 /dev/urandom >b.bin
    printf 'correct horse\n' >pw
    chmod 600 pw
}

# The Linux program and the Windows program copied into FOLDER as the package lays them
# out: FOLDER/bin/quillpack and FOLDER/lib/quillpack/quillpack.exe.
installed_copy() {
    mkdir -p "$1/bin" "$1/lib/quillpack"
    cp "$program" "$1/bin/quillpack"
    cp "$windows_program" "$1/lib/quillpack/quillpack.exe"
}

# ---------------------------------------------------------------- rows

row_program_part_is_the_windows_program() {
    mkdir -p photos/2024
    head -c 70000 /dev/urandom >photos/2024/c.bin
    touch -d @1700000000 a.txt
    run -o photos.exe --windows --no-encrypt a.txt b.bin photos --password-file pw
    expect_status 0
    cmp -s -n "$(stat -c %s "$windows_program")" photos.exe "$windows_program" ||
        fail "the archive does not start with the Windows program's bytes"
    [[ $(stat -c %s photos.exe) -gt $(stat -c %s "$windows_program") ]] || fail "nothing after the program"
    run --list --tab photos.exe --password-file pw
    expect_status 0
    [[ $(awk -F'\t' 'NR > 1 { print $NF }' "$row/out" | tr '\n' ' ') == "a.txt b.bin photos/2024/c.bin photos photos/2024 " ]] ||
        fail "the list is $(cat "$row/out")"
    run -t photos.exe --password-file pw
    expect_status 0
    mkdir out
    run -d out photos.exe --password-file pw
    expect_status 0
    for file in a.txt b.bin photos/2024/c.bin; do
        cmp -s "$file" "out/$file" || fail "$file did not come back byte for byte"
    done
    [[ $(stat -c %Y out/a.txt) -eq 1700000000 ]] || fail "the time was not kept"
}

row_archive_for_windows_is_encrypted_by_default() {
    run -o photos.exe --windows a.txt b.bin --password-file pw
    expect_status 0
    cmp -s -n "$(stat -c %s "$windows_program")" photos.exe "$windows_program" ||
        fail "the archive does not start with the Windows program's bytes"
    grep -qF 'hello, world' photos.exe && fail "a file's text lies readable in the archive"
    run --list photos.exe --password-file pw
    expect_status 0
    grep -qF "Encrypted: yes" "$row/out" || fail "the list does not say it is encrypted"
    printf 'wrong horse\n' >wrong
    run -t photos.exe --password-file wrong
    expect_status 3
    expect_err "Incorrect password supplied."
    mkdir out
    run -d out photos.exe --password-file pw
    expect_status 0
    cmp -s a.txt out/a.txt && cmp -s b.bin out/b.bin || fail "the files did not come back byte for byte"
    # --no-encrypt still writes the plain layout for Windows.
    run -o plain.exe --windows --no-encrypt a.txt --password-file pw
    expect_status 0
    run --list plain.exe
    grep -qF "Encrypted: no" "$row/out" || fail "the plain archive does not say it is plain"
}

row_names_windows_cannot_hold_are_left_out() {
    mkdir -p photos/sub 'photos/bad.'
    printf 'x' >CON.txt
    printf 'x' >'trailing '
    printf 'x' >photos/'a:b'
    printf 'x' >photos/'what?'
    printf 'x' >photos/sub/ok
    printf 'x' >'photos/bad./inside'
    run -q -o photos.exe --windows --no-encrypt a.txt CON.txt 'trailing ' photos --password-file pw
    expect_status 1
    for left in CON.txt 'trailing ' 'photos/a:b' 'photos/what?' 'photos/bad.'; do
        expect_err "$left was left out of the archive: Windows cannot hold its name"
    done
    [[ $(wc -l <"$row/err") -eq 5 ]] || fail "not five lines"
    run --list --tab photos.exe --password-file pw
    [[ $(awk -F'\t' 'NR > 1 { print $NF }' "$row/out" | tr '\n' ' ') == "a.txt photos/sub/ok photos photos/sub " ]] ||
        fail "the list is $(cat "$row/out")"
    # The same names go into an archive for Linux.
    run -q -o photos.run --no-encrypt CON.txt 'trailing ' photos --password-file pw
    expect_status 0
}

# Microsoft's reserved names beyond CON and NUL: COM0 and LPT0, COM and LPT with a
# superscript digit, and the console's CONIN$ and CONOUT$, with or without an extension.
row_every_reserved_name_is_left_out() {
    local reserved=(COM0 lpt0.txt 'COM¹' 'lpt².log' 'COM³' 'CONIN$' 'conout$.txt')
    for name in "${reserved[@]}" COM10 'COM⁴'; do printf 'x' >"$name"; done
    run -q -o photos.exe --windows --no-encrypt a.txt "${reserved[@]}" COM10 'COM⁴' --password-file pw
    expect_status 1
    for left in "${reserved[@]}"; do
        expect_err "$left was left out of the archive: Windows cannot hold its name"
    done
    [[ $(wc -l <"$row/err") -eq ${#reserved[@]} ]] || fail "not ${#reserved[@]} lines"
    run --list --tab photos.exe --password-file pw
    [[ $(awk -F'\t' 'NR > 1 { print $NF }' "$row/out" | tr '\n' ' ') == "a.txt COM10 COM⁴ " ]] ||
        fail "the list is $(cat "$row/out")"
}

# Names Windows takes for one (they differ only in case, folder names included): the later
# is left out, both paths named, status 1; for Linux both are stored.
row_names_that_differ_only_in_case_are_left_out() {
    mkdir -p one/Sub two/sub tree
    printf 'first' >one/Sub/x.txt
    printf 'second' >two/sub/x.txt
    printf 'upper' >tree/README
    printf 'lower' >tree/readme
    printf 'É' >tree/ÉTÉ
    printf 'é' >tree/été
    run -q -o photos.exe --windows --no-encrypt one/Sub two/sub tree --password-file pw
    expect_status 1
    expect_err "two/sub/x.txt was left out of the archive: one/Sub/x.txt is stored under a name that differs from its only in case, which Windows takes for the same"
    expect_err "tree/readme was left out of the archive: tree/README is stored under a name"
    expect_err "tree/été was left out of the archive: tree/ÉTÉ is stored under a name"
    [[ $(wc -l <"$row/err") -eq 3 ]] || fail "not three lines"
    run --list --tab photos.exe --password-file pw
    [[ $(awk -F'\t' 'NR > 1 && $4 == "file" { print $NF }' "$row/out" | tr '\n' ' ') == "Sub/x.txt tree/README tree/ÉTÉ " ]] ||
        fail "the list is $(cat "$row/out")"
    run -q -o photos.run --no-encrypt one/Sub two/sub tree --password-file pw
    expect_status 0
    run --list --tab photos.run --password-file pw
    [[ $(awk -F'\t' 'NR > 1 && $4 == "file" { print $NF }' "$row/out" | wc -l) -eq 6 ]] ||
        fail "for Linux not all six files are stored: $(cat "$row/out")"
}

row_windows_program_as_installed() {
    installed_copy "$row/usr"
    run_as "$row/usr/bin/quillpack" -o photos.exe --windows --no-encrypt a.txt --password-file pw
    expect_status 0
    cmp -s -n "$(stat -c %s "$windows_program")" photos.exe "$windows_program" ||
        fail "the archive does not start with the installed Windows program's bytes"
}

row_changed_windows_program_is_refused() {
    installed_copy "$row/usr"
    printf 'X' | dd of="$row/usr/lib/quillpack/quillpack.exe" bs=1 seek=1000 conv=notrunc status=none
    run_as "$row/usr/bin/quillpack" -o photos.exe --windows --no-encrypt a.txt --password-file pw
    expect_status 2
    expect_err "lib/quillpack/quillpack.exe is not the Windows program this Quillpack was built with"
    expect_no_archive photos.exe
    # One planted beside the program is looked at first, and refused the same way.
    cp "$program" "$row/usr/bin/quillpack.exe"
    cp "$windows_program" "$row/usr/lib/quillpack/quillpack.exe"
    run_as "$row/usr/bin/quillpack" -o photos.exe --windows --no-encrypt a.txt --password-file pw
    expect_status 2
    expect_err "bin/quillpack.exe is not the Windows program this Quillpack was built with"
    expect_no_archive photos.exe
}

row_missing_windows_program_is_named() {
    mkdir bin
    cp "$program" bin/quillpack
    # Neither the current folder nor the files' is looked in.
    cp "$windows_program" quillpack.exe
    run_as "$row/cwd/bin/quillpack" -o photos.exe --windows --no-encrypt a.txt --password-file pw
    expect_status 2
    expect_err "the Windows program is not installed: nothing at $row/cwd/bin/quillpack.exe or $row/cwd/bin/../lib/quillpack/quillpack.exe"
    expect_no_archive photos.exe
}

row_archive_looks_for_no_windows_program() {
    run -q -o photos.run --no-encrypt a.txt --password-file pw
    cp "$windows_program" quillpack.exe
    run_as "$row/cwd/photos.run" -o again.exe --windows --no-encrypt b.bin --password-file pw
    expect_status 2
    expect_err "this program is an archive"
    expect_no_archive again.exe
}

rows=(
    program_part_is_the_windows_program archive_for_windows_is_encrypted_by_default
    names_windows_cannot_hold_are_left_out windows_program_as_installed
    changed_windows_program_is_refused missing_windows_program_is_named
    archive_looks_for_no_windows_program every_reserved_name_is_left_out
    names_that_differ_only_in_case_are_left_out
)
[[ $# -gt 0 ]] && rows=("$@")

failed=0
for name in "${rows[@]}"; do
    if output=$(new_row "$name" && "row_$name" 2>&1); then
        echo "PASS $name"
    else
        echo "FAIL $name"
        echo "$output"
        failed=$((failed + 1))
    fi
done
[[ $failed -eq 0 ]]
