#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The terminal face run as a process with no display at all: DISPLAY, WAYLAND_DISPLAY and
# QT_QPA_PLATFORM unset, and no controlling terminal unless a row gives it one. Each row
# of the table below makes its own folder, runs the program and checks the exit status,
# what it printed and what it wrote (or that it wrote nothing). The build runs each row
# as a test of its own, by the names --list prints; without ROWs every row runs. A row
# that cannot run here says what it needs and ends with status 77 (skipped).
#   terminal_face_test.sh PATH_OF_QUILLPACK PATH_OF_MANUAL_PAGE [ROW...]
#   terminal_face_test.sh --list
set -uo pipefail

usage="usage: $0 PATH_OF_QUILLPACK PATH_OF_MANUAL_PAGE [ROW...] | --list"
if [[ $# -eq 1 && $1 == --list ]]; then
    listing=yes
else
    listing=""
    [[ $# -ge 2 && -x "$1" ]] || { echo "$usage" >&2; exit 2; }
    program=$(realpath "$1")
    manual=$(realpath "$2")
    shift 2
fi
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
password="correct horse"

# ---------------------------------------------------------------- helpers

# fail MESSAGE: ends the row, with what the last run printed.
fail() {
    echo "    $*"
    for stream in out err; do
        [[ -s $row/$stream ]] && { echo "    --- std$stream"; sed 's/^/    /' "$row/$stream" | cat -v | head -20; }
    done
    exit 1
}

# skip NEED: ends the row as skipped, saying what it needs (a failure where the machine
# should have it, as tests/support/skip.sh says).
source "$(dirname "$0")/../support/skip.sh"
skip() {
    skip_for_want "$@"
}

# run_as FILE [ARG...]: starts FILE (the program or an archive) in the row's folder
# without a controlling terminal, standard input from $row/in when it exists; sets
# $status, $row/out and $row/err.
run_as() {
    local file=$1 input=/dev/null
    shift
    [[ -e $row/in ]] && input=$row/in
    (cd "$row/cwd" && exec setsid -w "$file" "$@") <"$input" >"$row/out" 2>"$row/err"
    status=$?
}

# run [ARG...]: run_as for the program itself.
run() { run_as "$program" "$@"; }

expect_status() { [[ $status -eq $1 ]] || fail "exit status $status, expected $1"; }
# expect_err TEXT: standard error holds TEXT (a fixed string).
expect_err() { grep -qF -- "$1" "$row/err" || fail "standard error lacks: $1"; }
expect_err_lines() {
    local lines
    lines=$(wc -l <"$row/err")
    [[ $lines -eq $1 ]] || fail "standard error has $lines lines, expected $1"
}
expect_no_out() { [[ ! -s $row/out ]] || fail "standard output is not empty"; }
# expect_untouched: the row's working folder holds exactly what it held before the run.
snapshot() { (cd "$row/cwd" && find . -printf '%p %s %T@\n' | sort) >"$row/snapshot"; }
expect_untouched() {
    diff <(cd "$row/cwd" && find . -printf '%p %s %T@\n' | sort) "$row/snapshot" >/dev/null ||
        fail "the folder changed: $(diff <(cd "$row/cwd" && find . | sort) <(cut -d' ' -f1 "$row/snapshot"))"
}
expect_same() { cmp -s "$1" "$2" || fail "$1 differs from $2"; }
# expect_entries ARCHIVE NAME...: the archive lists exactly these names, in this order.
expect_entries() {
    local archive=$1
    shift
    local listed
    listed=$("$program" --list --tab "$archive" --password-file "$fixtures/pw" 2>/dev/null | awk -F'\t' 'NR > 1 { print $NF }' | tr '\n' ' ')
    [[ $listed == "$* " ]] || fail "$archive lists '$listed', expected '$* '"
}

# Files every row may copy: text, incompressible bytes, an empty file, the password, and
# an archive of the first two. Made once per run of this script: a run of one row makes
# them in a tenth of a second.
make_fixtures() {
    fixtures=$scratch/fixtures
    mkdir -p "$fixtures"
    printf 'hello, world\n%.0s' {1..200} >"$fixtures/a.txt"
    head -c 300000 /dev/urandom >"$fixtures/b.bin"
    : >"$fixtures/empty"
    printf '%s\n' "$password" >"$fixtures/pw"
    # A password file others can read is warned of: these are the user's own.
    chmod 600 "$fixtures/pw"
    "$program" -q -o "$fixtures/ab.run" "$fixtures/a.txt" "$fixtures/b.bin" --password-file "$fixtures/pw"
}

# A row's own folder: cwd/ (where the program runs) with a.txt, b.bin, empty, pw and ab.run.
new_row() {
    row=$scratch/rows/$1
    mkdir -p "$row/cwd"
    cp -p "$fixtures"/* "$row/cwd/"
    cd "$row/cwd" || exit 1
}

# The byte offset of the middle of the block of the last entry of an archive.
last_block_middle() {
    local archive=$1 stored
    stored=$("$program" --list --tab "$archive" --password-file "$fixtures/pw" | tail -n 1 | cut -f2)
    echo $(( $(stat -c %s "$archive") - 102400 - 8 - stored / 2 ))
}

# damage_last_block ARCHIVE: the byte in the middle of the last entry's block turned into
# another (its bits inverted: a fixed byte would leave the one byte in 256 that holds it).
damage_last_block() {
    local offset byte
    offset=$(last_block_middle "$1")
    byte=$(od -An -tu1 -j "$offset" -N1 "$1")
    printf "\\$(printf '%03o' $((byte ^ 0xff)))" | dd of="$1" bs=1 seek="$offset" conv=notrunc status=none
}

# Waits until the process has read more than BYTES, or has ended.
wait_for_reading() {
    local pid=$1 bytes=$2
    for _ in $(seq 3000); do
        [[ -r /proc/$pid/io ]] || return 1
        (( $(awk '/^rchar/ { print $2 }' "/proc/$pid/io") > bytes )) && return 0
        sleep 0.01
    done
    return 1
}

# ---------------------------------------------------------------- rows: making

row_make() {
    run -o out.run a.txt b.bin --password-file pw
    expect_status 0
    expect_no_out
    [[ ! -s $row/err ]] || fail "a clean run printed on standard error"
    [[ -x out.run ]] || fail "the archive is not executable"
    expect_entries out.run a.txt b.bin
}

row_make_password_from_stdin() {
    printf '%s\n' "$password" >"$row/in"
    run -o out.run a.txt --password-file -
    expect_status 0
    run -d . out.run --password-file pw --overwrite
    expect_status 0
}

row_make_names_files_left_out() {
    mkdir folder
    # An empty file and an empty folder are stored (the folder after the entries).
    run -o out.run a.txt empty missing folder b.bin --password-file pw
    expect_status 1
    expect_err "missing was left out"
    expect_err_lines 1
    expect_entries out.run a.txt empty b.bin folder
}

row_make_every_file_left_out() {
    run -o out.run no-such-file --password-file pw
    expect_status 1
    run --list out.run --password-file pw
    expect_status 0
    expect_err "No files found in archive."
    [[ $(cat "$row/out") == $'size  stored  ratio  kind  bits  time  target  name\nTotal: 0 entries, 0 bytes, stored in 0 bytes\nEncrypted: yes (names, sizes and contents need the password)' ]] ||
        fail "an empty archive's list is wrong"
    mkdir into
    run -d into out.run --password-file pw
    expect_status 0
    expect_err "No files found in archive."
    [[ -z $(ls -A into) ]] || fail "an empty archive unpacked something"
}

row_make_keeps_existing_archive() {
    printf 'precious\n' >out.run
    snapshot
    run -o out.run a.txt --password-file pw
    expect_status 4
    expect_err "out.run exists; give --overwrite"
    expect_untouched
}

row_make_overwrite_replaces_archive() {
    printf 'old\n' >out.run
    run -o out.run a.txt --password-file pw --overwrite
    expect_status 0
    expect_entries out.run a.txt
}

row_make_output_cannot_be_created() {
    snapshot
    run -o a.txt/out.run b.bin --password-file pw
    expect_status 4
    expect_err_lines 1
    expect_untouched
}

row_make_write_fails() {
    run -o /dev/full a.txt --password-file pw --overwrite
    expect_status 4
    expect_err "could not be written"
}

row_make_from_an_archive_is_refused() {
    snapshot
    run_as ./ab.run -o out.run a.txt --password-file pw
    expect_status 2
    expect_err "archives are made by the plain quillpack program"
    expect_untouched
}

row_make_password_too_short() {
    printf 'short\n' >pw
    chmod 600 pw
    snapshot
    run -o out.run a.txt --password-file pw
    expect_status 2
    expect_err "Minimum password length should be 8 characters."
    expect_untouched
}

row_make_password_empty() {
    : >pw
    chmod 600 pw
    snapshot
    run -o out.run a.txt --password-file pw
    expect_status 2
    expect_err "Archive pasword is necessary. Please enter a password."
    expect_untouched
}

row_make_without_password_source() {
    snapshot
    run -o out.run a.txt
    expect_status 2
    expect_err "--password-file"
    expect_untouched
}

# ---------------------------------------------------------------- rows: listing

row_list_by_the_plain_program() {
    run --list ab.run --password-file pw
    expect_status 0
    [[ ! -s $row/err ]] || fail "listing printed on standard error"
    local a_size b_size
    a_size=$(stat -c %s a.txt)
    b_size=$(stat -c %s b.bin)
    # For people: a header, the figures right-aligned in columns, the name last, the total.
    awk -v a="$a_size" -v b="$b_size" '
        NR == 1 && !($0 ~ /^ *size  stored +ratio  kind  bits  time +target  name$/) { exit 1 }
        NR == 2 && !($8 == "a.txt" && $1 == a && $2 > 0 && $2 < a && $3 ~ /^[0-9]+\.[0-9]%$/) { exit 1 }
        NR == 3 && !($8 == "b.bin" && $1 == b && $2 > b && $3 ~ /^10[0-9]\.[0-9]%$/) { exit 1 }
        NR == 2 || NR == 3 { if ($4 != "file" || (ends != "" && index($0, $8) != ends)) exit 1; ends = index($0, $8) }
        NR == 4 && !($0 ~ "^Total: 2 entries, " a + b " bytes, stored in [0-9]+ bytes \\([0-9.]+%\\)$") { exit 1 }
        NR == 5 && $0 != "Encrypted: yes (names, sizes and contents need the password)" { exit 1 }
        NR > 5 { exit 1 }' "$row/out" || fail "the list is not as expected"
    # For scripts: the fields by tabs under their names, the name last, no total.
    run --list --tab ab.run --password-file pw
    expect_status 0
    awk -F'\t' -v a="$a_size" -v b="$b_size" '
        NR == 1 && $0 != "size\tstored\tratio\tkind\tbits\ttime\ttarget\tname" { exit 1 }
        NR == 2 && !($8 == "a.txt" && $1 == a && $2 > 0 && $2 < a && $3 ~ /^[0-9]+\.[0-9]%$/) { exit 1 }
        NR == 3 && !($8 == "b.bin" && $1 == b && $2 > b && $3 ~ /^10[0-9]\.[0-9]%$/) { exit 1 }
        NR > 1 && $4 != "file" { exit 1 }
        NF != 8 || NR > 3 { exit 1 }' "$row/out" || fail "the list for scripts is not as expected"
}

row_list_by_the_archive_itself() {
    run --list ab.run --password-file pw
    cp "$row/out" "$row/plain-list"
    run_as ./ab.run -l --password-file pw
    expect_status 0
    expect_same "$row/out" "$row/plain-list"
}

row_list_reads_the_archive_as_data() {
    # No execute bit: even root cannot run it, so a list proves it is only read.
    chmod a-x ab.run
    run -l ab.run --password-file pw
    expect_status 0
    run -t ab.run --password-file pw
    expect_status 0
}

row_list_not_an_archive() {
    mkdir folder
    mkfifo fifo
    for file in a.txt empty missing folder fifo "$program"; do
        run -l "$file"
        expect_status 3
        expect_err_lines 1
    done
}

row_list_nothing_named() {
    snapshot
    local line
    while IFS= read -r line; do
        # shellcheck disable=SC2086
        run $line
        expect_status 2
        expect_err "no ARCHIVE named"
        expect_untouched
    done <<'EOF'
-l
-t --password-file pw
-d . --password-file pw
EOF
}

# ---------------------------------------------------------------- rows: testing

row_test() {
    snapshot
    run -t ab.run --password-file pw
    expect_status 0
    expect_no_out
    expect_untouched
}

row_test_wrong_password() {
    printf 'wrong password\n' >pw
    chmod 600 pw
    run -t ab.run --password-file pw
    expect_status 3
    expect_err "Incorrect password supplied."
    expect_err_lines 1
}

row_test_damaged_entry() {
    damage_last_block ab.run
    snapshot
    run -t ab.run --password-file pw
    expect_status 1
    expect_err "b.bin -- cannot be extracted"
    expect_untouched
}

# ---------------------------------------------------------------- rows: unpacking

row_extract() {
    mkdir into
    run -d into ab.run --password-file pw
    expect_status 0
    expect_no_out
    expect_same into/a.txt a.txt
    expect_same into/b.bin b.bin
}

row_extract_without_proc_fd() {
    # Where files cannot be named through /proc/self/fd (a chroot or container without
    # /proc) each is made under a hidden name first. Here an empty folder is mounted over
    # it in a mount namespace of the run's own (root, or user namespaces).
    local flags
    for flags in -m -rm ""; do
        [[ -n $flags ]] && unshare $flags true 2>/dev/null && break
    done
    [[ -n $flags ]] || skip "a mount namespace to hide /proc/self/fd in"
    without_proc_fd() {
        (cd "$row/cwd" &&
            unshare $flags sh -c 'mount -t tmpfs none /proc/$$/fd && exec "$0" "$@"' "$program" "$@") \
            </dev/null >"$row/out" 2>"$row/err"
        status=$?
    }
    mkdir into
    printf 'earlier file\n' >into/a.txt
    without_proc_fd -d into ab.run --password-file pw
    expect_status 1
    [[ $(cat into/a.txt) == "earlier file" ]] || fail "the earlier file was replaced without --overwrite"
    expect_same into/b.bin b.bin
    without_proc_fd -d into ab.run --overwrite --password-file pw
    expect_status 0
    expect_same into/a.txt a.txt
    [[ -z $(find into -name '.quillpack-*') ]] || fail "a hidden temporary file was left"
}

row_extract_password_with_crlf() {
    printf '%s\r\n' "$password" >pw
    chmod 600 pw
    mkdir into
    run --extract-to into ab.run --password-file pw
    expect_status 0
    expect_same into/b.bin b.bin
}

row_extract_password_from_stdin() {
    printf '%s\n' "$password" >"$row/in"
    mkdir into
    run -d into ab.run --password-file -
    expect_status 0
    expect_same into/a.txt a.txt
}

row_extract_by_the_archive_itself() {
    mkdir into
    run_as ./ab.run -d into --password-file pw
    expect_status 0
    expect_same into/a.txt a.txt
}

# A tree with a folder (a), one whose name a begins (ab), a link and a folder of bits 0750.
make_tree_archive() {
    mkdir -p tree/a/b tree/ab tree/a/empty
    printf 'one\n' >tree/a/one
    printf 'two\n' >tree/a/b/two
    printf 'three\n' >tree/ab/three
    ln -s one tree/a/link
    chmod 750 tree/a
    (cd tree && "$program" -q -o ../tree.run a ab --password-file ../pw) || fail "no tree archive made"
}

row_extract_only_what_is_asked() {
    make_tree_archive
    run -d into tree.run a/b/ ab/three a/b/two --password-file pw
    expect_status 0
    [[ $(cd into && find . -mindepth 1 | sort | tr '\n' ' ') == "./a ./a/b ./a/b/two ./ab ./ab/three " ]] ||
        fail "unpacked: $(cd into && find . | sort | tr '\n' ' ')"
    [[ $(stat -c %a into/a) == "$(stat -c %a tree/a)" ]] || fail "a folder on the way lost its bits"
    # A prefix that is no whole part names nothing: said, and the rest goes on.
    run -d into2 tree.run a/b/tw a/link --password-file pw
    expect_status 1
    expect_err_line "quillpack: error: a/b/tw -- nothing of this path is in the archive (see --list for its names)"
    expect_err_lines 2
    [[ -L into2/a/link && ! -e into2/a/one && ! -e into2/a/b ]] || fail "more or less than the link: $(cd into2 && find .)"
}

row_archive_by_itself_takes_paths() {
    mkdir into
    run_as ./ab.run -d into b.bin --password-file pw
    expect_status 0
    expect_same into/b.bin b.bin
    [[ ! -e into/a.txt ]] || fail "an entry not asked for was unpacked"
    # Every word is a PATH to an archive run by itself, even one that names an archive.
    run_as ./ab.run -t ab.run --password-file pw
    expect_status 1
    expect_err "ab.run -- nothing of this path is in the archive"
}

row_test_reads_only_what_is_asked() {
    damage_last_block ab.run
    run -t ab.run a.txt --password-file pw
    expect_status 0
    run -t ab.run --password-file pw
    expect_status 1
    expect_err "b.bin -- cannot be extracted"
}

row_list_only_what_is_asked() {
    make_tree_archive
    run --list --tab tree.run a/b ab/ --password-file pw
    expect_status 0
    [[ $(awk -F'\t' 'NR > 1 { print $4 " " $NF }' "$row/out" | tr '\n' ',') == "file a/b/two,file ab/three,folder a/b,folder ab," ]] ||
        fail "listed: $(cat "$row/out")"
    run --list tree.run a/one nothing --password-file pw
    expect_status 1
    expect_err "nothing -- nothing of this path is in the archive"
    [[ $(grep -c ' a/one$' "$row/out") -eq 1 && $(grep '^Total: ' "$row/out") == "Total: 1 entry, "* ]] ||
        fail "the list or its total is not of a/one alone: $(cat "$row/out")"
}

row_extract_wrong_password() {
    printf 'not the password\n' >pw
    chmod 600 pw
    mkdir into
    snapshot
    run -d into ab.run --password-file pw
    expect_status 3
    expect_err "Incorrect password supplied."
    expect_untouched
}

row_extract_keeps_existing_files() {
    mkdir into
    printf 'mine\n' >into/a.txt
    run -d into ab.run --password-file pw
    expect_status 1
    expect_err "a.txt exists in into; kept it"
    [[ $(cat into/a.txt) == mine ]] || fail "an existing file was replaced without --overwrite"
    expect_same into/b.bin b.bin
}

row_extract_overwrite_replaces_files() {
    mkdir into
    printf 'mine\n' >into/a.txt
    run -d into ab.run --password-file pw --overwrite
    expect_status 0
    expect_same into/a.txt a.txt
}

row_extract_two_entries_with_one_name() {
    mkdir first second into
    printf 'first\n' >first/same.txt
    printf 'second\n' >second/sbme.txt
    run -o two.run first/same.txt second/sbme.txt --password-file pw --no-encrypt
    expect_status 0
    # This writer stores no name twice; an archive made elsewhere may: the second entry's
    # name is made the first's in its entry line.
    perl -0777 -i -pe 's/sbme\.txt\t/same.txt\t/' two.run
    expect_entries two.run same.txt same.txt
    run -d into two.run --password-file pw
    expect_status 1
    expect_err "same.txt -- not written: an earlier entry of the archive has its name"
    [[ $(cat into/same.txt) == first ]] || fail "of two entries with one name the first is not the one left"
}

row_extract_names_entries_one_folder_takes_for_one() {
    [[ -n ${QUILLPACK_FOLDING_LAYER:-} ]] ||
        skip_build "this build has no layer that folds names (QUILLPACK_FOLDING_LAYER)"
    mkdir one two three into
    printf 'first\n' >one/Case
    printf 'second\n' >two/case
    printf 'third\n' >three/CASE
    run -o cases.run one/Case two/case three/CASE --password-file pw --no-encrypt
    expect_status 0
    # Where the folder takes the three names for one, the first of the index is kept and
    # the others are named with it; none of them existed before the run.
    # The layer comes before a sanitizer's runtime, which then must not insist on being first.
    ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0 \
        LD_PRELOAD=$QUILLPACK_FOLDING_LAYER run -d into cases.run --password-file pw
    expect_status 1
    expect_err "case -- not written: this folder takes its name for that of Case, an earlier entry, which is kept"
    expect_err "CASE -- not written: this folder takes its name for that of Case, an earlier entry, which is kept"
    expect_err_lines 2
    [[ $(cat into/*) == first ]] || fail "the first of the index is not the one left"
}

row_extract_names_records_that_fail() {
    mkdir -p tree/empty into/tree/link
    ln -s empty tree/link
    printf 'mine\n' >into/tree/link/mine
    run -o tree.run tree --password-file pw --no-encrypt
    expect_status 0
    # A link the system refuses to put over the user's folder is the disk's failure.
    run -d into tree.run --password-file pw --overwrite
    expect_status 4
    expect_err "tree/link -- link not made: Is a directory"
    # A folder where the user has a file is one in the way.
    mkdir -p again/tree
    printf 'mine\n' >again/tree/empty
    run -d again tree.run --password-file pw --overwrite
    expect_status 1
    expect_err "tree/empty -- folder not made: something that is no folder is at its place or on its way"
}

row_extract_damaged_entry() {
    damage_last_block ab.run
    mkdir into
    run -d into ab.run --password-file pw
    expect_status 1
    expect_err "b.bin -- cannot be extracted"
    expect_same into/a.txt a.txt
    [[ ! -e into/b.bin ]] || fail "a damaged entry was written"
    [[ $(ls -A into | wc -l) -eq 1 ]] || fail "unpacking left something behind: $(ls -A into)"
}

row_extract_makes_a_missing_folder() {
    # As mkdir -p: the folder and those above it, with the bits the umask leaves.
    local umask_before
    umask_before=$(umask)
    umask 027
    run -d new/deeper ab.run --password-file pw
    umask "$umask_before"
    expect_status 0
    expect_err "made the folder new/deeper"
    expect_err_lines 1
    expect_same new/deeper/a.txt a.txt
    [[ $(stat -c %a new new/deeper) == $'750\n750' ]] || fail "the folders' bits: $(stat -c %a new new/deeper)"
    run -q -d quiet ab.run --password-file pw
    expect_status 0
    [[ ! -s $row/err ]] || fail "--quiet said the folder was made"
    # A file in the way: nothing is made, and the reason is said.
    snapshot
    run -d a.txt/inside ab.run --password-file pw
    expect_status 4
    expect_err "cannot make the folder a.txt/inside: Not a directory"
    expect_untouched
    # A wrong password leaves no folder.
    printf 'not the password\n' >wrong
    chmod 600 wrong
    run -d never/deeper ab.run --password-file wrong
    expect_status 3
    [[ ! -e never ]] || fail "a run that unpacked nothing left the folders it made"
}

row_extract_write_fails() {
    mkdir into
    # A file-size limit of one block, with the signal it raises ignored: writes fail EFBIG.
    (cd "$row/cwd" && trap '' XFSZ && ulimit -f 1 && exec setsid -w "$program" -d into ab.run --password-file pw) \
        </dev/null >"$row/out" 2>"$row/err"
    status=$?
    expect_status 4
    expect_err "b.bin"
    [[ ! -e into/b.bin ]] || fail "a file that could not be written was left"
}

row_extract_without_password_source() {
    mkdir into
    snapshot
    run -d into ab.run
    expect_status 2
    expect_err "no terminal"
    expect_untouched
}

row_extract_password_file_unreadable() {
    mkdir into
    snapshot
    run -d into ab.run --password-file missing
    expect_status 2
    expect_err "cannot read the password file missing"
    expect_untouched
}

row_hostile_name_is_escaped() {
    local name=$'evil\e]0;owned\a\e[2Jname.txt' unstorable=$'line\nfeed'
    # A right-to-left override would show the rest of the line reversed.
    local reversing=$'invoice\xe2\x80\xaetxt.exe' form
    printf 'x\n' >"$name"
    printf 'x\n' >"$unstorable"
    printf 'x\n' >"$reversing"
    # Control characters and a line feed break the stored-path rule: those files are left
    # out, and named escaped.
    run -o hostile.run "$name" "$unstorable" "$reversing" --password-file pw
    expect_status 1
    expect_err 'line\nfeed was left out'
    expect_err 'evil\e]0;owned\x07\e[2Jname.txt was left out'
    ! grep -q $'\e' "$row/err" || fail "an escape character reached the terminal"
    for form in --list "--list --tab"; do
        # shellcheck disable=SC2086
        run $form hostile.run --password-file pw
        grep -qF 'invoice\u202etxt.exe' "$row/out" || fail "$form: the control of direction is not escaped"
        ! grep -q $'\xe2\x80\xae' "$row/out" || fail "$form: a control of direction reached the terminal"
    done
    mkdir into
    printf 'mine\n' >"into/$reversing"
    run -d into hostile.run --password-file pw
    expect_status 1
    expect_err 'invoice\u202etxt.exe exists'
    ! grep -q $'\e' "$row/out" "$row/err" || fail "an escape character reached the terminal"
    ! grep -q $'\xe2\x80\xae' "$row/err" || fail "a control of direction reached the terminal"
}

row_encrypted_by_default_plain_on_request() {
    run -o plain.run a.txt b.bin --no-encrypt --password-file pw
    expect_status 0
    # The plain layout lists without a password and says it is not encrypted.
    run --list plain.run
    expect_status 0
    [[ $(tail -n 1 "$row/out") == "Encrypted: no (compressed only: readable without the password)" ]] ||
        fail "the plain archive's list does not say it is plain"
    grep -q 'a\.txt' plain.run || fail "the plain archive does not show its names"
    ! grep -q 'a\.txt' ab.run || fail "the encrypted archive shows a name"
    # An encrypted archive's list, test and unpacking each refuse a wrong password alike.
    printf 'wrong horse\n' >wrong
    mkdir into
    local line
    while IFS= read -r line; do
        # shellcheck disable=SC2086
        run $line ab.run --password-file wrong
        expect_status 3
        expect_err "Incorrect password supplied."
        expect_no_out
    done <<'EOF'
--list
-t
-d into
EOF
    [[ -z $(ls -A into) ]] || fail "a wrong password unpacked something"
    # Without a password source the list of an encrypted archive asks for one.
    run --list ab.run
    expect_status 2
    expect_err "--password-file"
    run -d into ab.run --password-file pw
    expect_status 0
    expect_same into/a.txt a.txt
    expect_same into/b.bin b.bin
}

# ---------------------------------------------------------------- rows: usage and help

row_usage_errors() {
    mkdir into
    snapshot
    local line
    while IFS= read -r line; do
        # shellcheck disable=SC2086
        run $line
        expect_status 2
        expect_err_lines 1
        expect_untouched
    done <<'EOF'
--bogus
-lx ab.run
-d
-o
-l --overwrite ab.run
-l --no-encrypt ab.run
-t -l ab.run
-o out.run
-q a.txt
EOF
}

row_without_display() {
    snapshot
    run
    expect_status 2
    expect_err_lines 1
    expect_err "quillpack -d DIR ARCHIVE"
    run a.txt
    expect_status 2
    run_as ./ab.run
    expect_status 2
    expect_err "ab.run -d DIR"
    expect_untouched
}

row_help_and_version() {
    run --help
    expect_status 0
    head -n 1 "$row/out" | grep -q '^Usage: quillpack ' || fail "no usage line"
    [[ $(grep -n 'Making an archive' "$row/out" | cut -d: -f1) -lt $(grep -n 'Unpacking an archive' "$row/out" | cut -d: -f1) ]] ||
        fail "the plain program's help does not start with making"
    run_as ./ab.run -h
    expect_status 0
    [[ $(grep -n 'Unpacking an archive' "$row/out" | cut -d: -f1) -lt $(grep -n 'Making an archive' "$row/out" | cut -d: -f1) ]] ||
        fail "an archive's help does not start with unpacking"
    run -V
    expect_status 0
    [[ $(cat "$row/out") == "quillpack 1.2.0" ]] || fail "wrong version line"
    run_as ./ab.run --version
    [[ $(cat "$row/out") == "quillpack 1.2.0" ]] || fail "wrong version line from an archive"
}

row_manual_page_matches_help() {
    run --help
    local page
    page=$(zcat "$manual" | sed -e 's/\\-/-/g' -e 's/\\f[BIR]//g' -e 's/\\e/\\/g' | tr '\n' ' ' | tr -s ' ')
    # Every option and exit status of --help, and the words that explain it.
    local term text rows=0
    while IFS=$'\t' read -r term text; do
        rows=$((rows + 1))
        [[ $page == *"$term"* ]] || fail "the manual page lacks $term"
        [[ $page == *"$text"* ]] || fail "the manual page lacks the text of $term: $text"
    done < <(awk '
        function flush() { if (term != "") print term "\t" text; term = "" }
        /^[A-Z][^:]*:$/ { flush(); section = $0; next }
        section == "" || section ~ /^Window/ { next }
        /^  [-0-9]/ || /^      --/ {
            flush(); line = $0; sub(/^ +/, "", line)
            n = split(line, parts, /  +/); term = parts[1]; text = (n > 1 ? parts[2] : ""); next
        }
        /^        / && term != "" { line = $0; sub(/^ +/, "", line); text = (text == "" ? line : text " " line); next }
        { flush() }
        END { flush() }' "$row/out")
    # Thirteen options (--null the latest) and six exit statuses.
    [[ $rows -eq 19 ]] || fail "read $rows options and statuses from --help, expected 19"
}

# The manual page's other sections: every terminal example of the README with its comment,
# exit status, environment, files and see also, and the date of the changelog's latest
# entry.
source_tree=$(cd "$(dirname "$0")/../.." && pwd)
row_manual_page_is_complete() {
    local page raw
    raw=$(zcat "$manual")
    page=$(sed -e 's/\\-/-/g' -e 's/\\f[BIR]//g' -e 's/\\e/\\/g' -e 's/\\&//g' <<<"$raw" |
        tr '\n' ' ' | tr -s ' ')
    local heading
    for heading in EXAMPLES 'EXIT STATUS' ENVIRONMENT FILES 'SEE ALSO'; do
        grep -qx ".SH $heading" <<<"$raw" || fail "the manual page has no $heading section"
    done
    local variable
    for variable in DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM TMPDIR XDG_RUNTIME_DIR; do
        sed -n '/^\.SH ENVIRONMENT/,/^\.SH FILES/p' <<<"$raw" | grep -q "$variable" ||
            fail "the manual's ENVIRONMENT section does not name $variable"
    done
    # The indented lines of the README's "In a terminal" section up to its first list.
    local line command comment examples=0
    while IFS= read -r line; do
        examples=$((examples + 1))
        command=$(sed -E 's/ {2,}# .*//; s/ +$//' <<<"$line")
        [[ $page == *"$command"* ]] || fail "the manual page lacks the example: $command"
        if [[ $line == *"  # "* ]]; then
            comment=${line##*  # }
            [[ $page == *"$comment"* ]] || fail "the manual page lacks what the example does: $comment"
        fi
    done < <(awk '/^## In a terminal/ { on = 1; next } on && /^- / { exit }
                  on && /^    [^ ]/ { sub(/^    /, ""); print }' "$source_tree/README.md")
    [[ $examples -ge 5 ]] || fail "read $examples examples from the README"
    local stamp
    stamp=$(sed -n 's/^ -- .*>  //p' "$source_tree/packaging/changelog" | head -n 1)
    [[ -n $stamp ]] || fail "no date in the changelog"
    grep -q "^\.TH QUILLPACK 1 \"$(date -u -d "$stamp" +%F)\" " <<<"$raw" ||
        fail "the page's date is not the changelog's $(date -u -d "$stamp" +%F): $(grep '^.TH' <<<"$raw")"
}

# ---------------------------------------------------------------- rows: a terminal

row_password_asked_on_the_terminal() {
    { sleep 1; printf '%s\n' "$password"; sleep 1; printf '%s\n' "$password"; } |
        script -qec "$program -o out.run a.txt" /dev/null >"$row/out" 2>"$row/err"
    status=$?
    expect_status 0
    grep -q 'Password: ' "$row/out" || fail "no prompt"
    grep -q 'Repeat the password: ' "$row/out" || fail "no second prompt"
    ! grep -qF "$password" "$row/out" || fail "the password was echoed"
    mkdir into
    run -d into out.run --password-file pw
    expect_status 0
}

row_passwords_that_differ() {
    snapshot
    { sleep 1; printf '%s\n' "$password"; sleep 1; printf 'something else\n'; } |
        script -qec "$program -o out.run a.txt" /dev/null >"$row/out" 2>"$row/err"
    status=$?
    expect_status 2
    grep -q 'the two passwords differ' "$row/out" || fail "no word on the difference"
    expect_untouched
}

row_ctrl_c_at_the_password_prompt() {
    snapshot
    # The program started from a shell script, as a script starts it; Ctrl-C typed on the
    # terminal. The program must end by the signal, after its cleanup, so that the script
    # stops too (ending with 130 instead would let it carry on). Then the terminal's
    # settings as the program left them. Perl waits with Ctrl-C ignored, so it survives to
    # report.
    cat >"$row/probe.pl" <<'EOF'
system('bash', '-c', '"$@"; echo carried on', 'bash', @ARGV);
printf "script ended by signal %d\n", $? & 127;
system('stty', '-a');
EOF
    { sleep 1; printf '\003'; sleep 1; } |
        script -qec "exec perl $row/probe.pl $program -o out.run a.txt" /dev/null >"$row/out" 2>"$row/err"
    grep -q 'script ended by signal 2' "$row/out" || fail "Ctrl-C at the prompt did not stop the script"
    ! grep -q 'carried on' "$row/out" || fail "the script carried on after Ctrl-C"
    grep -qE '(^| )echo( |$)' <(tr -d '\r' <"$row/out") || fail "echo was not turned on again"
    expect_untouched
}

row_progress_on_a_terminal() {
    mkdir into loud quiet
    script -qec "$program -d loud ab.run --password-file pw" /dev/null >"$row/out" 2>"$row/err"
    status=$?
    expect_status 0
    grep -q '100%' "$row/out" || fail "no progress line on a terminal"
    script -qec "$program -q -d quiet ab.run --password-file pw" /dev/null >"$row/out" 2>"$row/err"
    status=$?
    expect_status 0
    [[ ! -s $row/out ]] || fail "--quiet still showed something"
}

# ---------------------------------------------------------------- rows: stopping

# big_file [MIB]: the file big, of MIB (768) mebibytes no compressor shrinks: 64 MiB of
# random bytes over and over. A repeat lies far beyond deflate's 32 KiB window, so it is
# as costly to pack as random bytes throughout, and quicker to make.
big_file() {
    head -c $((64 * 1024 * 1024)) /dev/urandom >big
    for _ in $(seq $((${1:-768} / 64 - 1))); do
        head -c $((64 * 1024 * 1024)) big
    done >>big
}

# stop_midway SIGNAL ARG...: runs the program with the arguments, and once it has read
# 64 MiB sends it the signal (reset to its default first: a background job's SIGINT is
# ignored otherwise); sets $status.
stop_midway() {
    local signal=$1
    shift
    env --default-signal="$signal" "$program" "$@" 2>"$row/err" &
    local pid=$!
    wait_for_reading "$pid" $((64 * 1024 * 1024)) || fail "the run ended before it could be stopped"
    kill -"$signal" "$pid"
    wait "$pid"
    status=$?
}

# stop_making SIGNAL STATUS: a run that replaces an archive, stopped, leaves the old one.
stop_making() {
    big_file
    printf 'earlier archive\n' >big.run
    cp big.run earlier
    snapshot
    stop_midway "$1" -q -o big.run big --overwrite --password-file pw
    expect_status "$2"
    expect_same big.run earlier
    expect_untouched
}

row_ctrl_c_while_making() { stop_making INT 130; }
row_sighup_while_making() { stop_making HUP 129; }

row_sigterm_while_unpacking() {
    big_file
    "$program" -q -o big.run big --password-file pw || fail "cannot make the big archive"
    mkdir into
    printf 'earlier file\n' >into/big
    rm big
    snapshot
    stop_midway TERM -q -d into big.run --overwrite --password-file pw
    expect_status 143
    [[ $(cat into/big) == "earlier file" ]] || fail "the earlier file was changed"
    expect_untouched
}

# ---------------------------------------------------------------- rows: standard output

# run_to_full ARG...: run with standard output on a full disk; sets $status and $row/err.
run_to_full() {
    (cd "$row/cwd" && exec setsid -w "$program" "$@") </dev/null >/dev/full 2>"$row/err"
    status=$?
}

row_output_to_a_full_disk() {
    # A list far longer than any buffer of standard output, and short texts.
    mkdir many
    (cd many && for i in $(seq 6000); do printf '%d\n' "$i" >"entry-$i"; done)
    (cd many && "$program" -q -o ../many.run ./* --password-file ../pw) || fail "cannot make the long archive"
    local line
    while IFS= read -r line; do
        # shellcheck disable=SC2086
        run_to_full $line
        expect_status 4
    done <<'EOF'
--list many.run --password-file pw
--list ab.run --password-file pw
--help
--version
EOF
    run_to_full --list many.run --password-file pw
    expect_err "the list could not be written to standard output"
    expect_err_lines 1
}

row_list_total_and_tab_form() {
    # A name that reads like the total cannot pass for it: entries' lines start with figures.
    local total='Total: 1 entry, 5 bytes'
    printf 'x\n' >"$total"
    run -o names.run "$total" a.txt --password-file pw
    expect_status 0
    run --list names.run --password-file pw
    expect_status 0
    [[ $(grep -c '^Total: ' "$row/out") -eq 1 && $(tail -n 2 "$row/out" | head -n 1) == "Total: 2 entries, "* ]] ||
        fail "a name passes for the total"
    # --tab is a form of the list only.
    local line
    while IFS= read -r line; do
        # shellcheck disable=SC2086
        run $line
        expect_status 2
        expect_err_lines 1
        expect_err "--tab goes with --list"
    done <<'EOF'
--tab
--tab names.run
-t --tab names.run --password-file pw
-o out.run a.txt --tab --password-file pw
EOF
}

# ---------------------------------------------------------------- rows: what and why

# expect_err_line TEXT: some line of standard error is exactly TEXT.
expect_err_line() { grep -qxF -- "$1" "$row/err" || fail "standard error lacks the line: $1"; }
expect_no_err() { ! grep -qF -- "$1" "$row/err" || fail "standard error holds: $1"; }

row_failures_name_the_path_and_the_reason() {
    run -o /dev/full a.txt --password-file pw --overwrite
    expect_status 4
    expect_err_line "quillpack: error: the archive /dev/full could not be written completely: No space left on device"
    run -o a.txt/out.run b.bin --password-file pw
    expect_status 4
    expect_err_line "quillpack: error: cannot create the archive a.txt/out.run: Not a directory"
    expect_err_lines 1
    local long
    long=$(printf 'n%.0s' {1..300})
    run -o "$long" a.txt --password-file pw
    expect_status 4
    expect_err_line "quillpack: error: the archive $long could not be written completely: File name too long"
    mkdir into
    (cd "$row/cwd" && trap '' XFSZ && ulimit -f 1 && exec setsid -w "$program" -d into ab.run --password-file pw) \
        </dev/null >"$row/out" 2>"$row/err"
    status=$?
    expect_status 4
    expect_err_line "quillpack: error: cannot write into/b.bin: File too large"
    expect_no_err "warning:"
    # A read-only file system, mounted in a mount namespace of the run's own.
    local flags
    for flags in -m -rm ""; do
        [[ -n $flags ]] && unshare $flags true 2>/dev/null && break
    done
    if [[ -z $flags ]]; then
        [[ ${QUILLPACK_SKIPS_FAIL:-} == 1 ]] &&
            fail "the read-only case needs a mount namespace, which this machine should have"
        echo "    SKIP: the read-only case needs a mount namespace"
        return 0
    fi
    mkdir readonly
    (cd "$row/cwd" &&
        unshare $flags sh -c 'mount -t tmpfs -o ro none readonly && exec "$0" "$@"' "$program" \
            -o readonly/out.run a.txt --password-file pw) </dev/null >"$row/out" 2>"$row/err"
    status=$?
    expect_status 4
    expect_err_line "quillpack: error: cannot create the archive readonly/out.run: Read-only file system"
}

row_skipped_files_are_warnings_named_once() {
    mkdir folder
    printf 'x\n' >$'tab\tname'
    run -o out.run a.txt missing empty folder $'tab\tname' --password-file pw
    expect_status 1
    expect_err_line "quillpack: warning: missing was left out of the archive: it does not exist"
    expect_err_line 'quillpack: warning: tab\tname was left out of the archive: its name holds a tab or a line feed, which an archive cannot store'
    expect_err_lines 2
    damage_last_block ab.run
    mkdir into
    printf 'mine\n' >into/a.txt
    run -d into ab.run --password-file pw
    expect_status 1
    expect_err_line "quillpack: warning: a.txt exists in into; kept it (give --overwrite to replace it)"
    expect_err_line "quillpack: warning: b.bin -- cannot be extracted: it is damaged in the archive"
    expect_err_lines 2
}

# ---------------------------------------------------------------- rows: standard streams

row_archive_to_standard_output() {
    "$program" -q -o - a.txt b.bin --password-file pw 2>"$row/err" | "$program" -l --tab - --password-file pw >"$row/out"
    [[ ${PIPESTATUS[*]} == "0 0" ]] || fail "making into a pipe and listing from it: ${PIPESTATUS[*]}"
    [[ $(tail -n +2 "$row/out" | awk -F'\t' '{print $NF}' | tr '\n' ' ') == "a.txt b.bin " ]] ||
        fail "the piped archive lists wrong"
    run -q -o - a.txt --password-file pw
    expect_status 0
    cp "$row/out" out.run
    run -t out.run --password-file pw
    expect_status 0
    (cd "$row/cwd" && exec "$program" -o - a.txt --password-file pw) >/dev/full 2>"$row/err"
    status=$?
    expect_status 4
    expect_err_line "quillpack: error: the archive standard output could not be written completely: No space left on device"
    snapshot
    script -qec "$program -o - a.txt --password-file pw" /dev/null >"$row/out" 2>&1
    grep -q 'standard output is a terminal' "$row/out" || fail "an archive was sent to a terminal"
    ! grep -q 'QPACK\|ELF' "$row/out" || fail "archive bytes reached the terminal"
    expect_untouched
}

row_archive_from_standard_input() {
    mkdir into tmp
    export TMPDIR=$row/cwd/tmp
    cat ab.run | "$program" -d into - --password-file pw 2>"$row/err"
    [[ ${PIPESTATUS[1]} -eq 0 ]] || fail "unpacking from a pipe ended with ${PIPESTATUS[1]}"
    expect_same into/a.txt a.txt
    expect_same into/b.bin b.bin
    cp ab.run "$row/in"
    run -t - --password-file pw
    expect_status 0
    run -l --tab - --password-file pw
    expect_status 0
    [[ $(sed -n 2p "$row/out" | awk -F'\t' '{print $NF}') == a.txt ]] ||
        fail "the list from standard input is wrong"
    run -t - --password-file -
    expect_status 2
    printf 'not an archive\n' >"$row/in"
    run -l -
    expect_status 3
    expect_err "standard input is not a Quillpack archive"
    # While the archive comes in, the file that keeps it has no name anyone could open and
    # is its owner's alone; once the run ends nothing is left.
    mkfifo "$row/feed"
    "$program" -l - --password-file pw <"$row/feed" >"$row/out" 2>"$row/err" &
    local pid=$! spool=""
    exec 3>"$row/feed"
    head -c 100000 ab.run >&3
    for _ in $(seq 1000); do
        spool=$(find "/proc/$pid/fd" -lname "$TMPDIR/*" 2>/dev/null | head -n 1)
        [[ -n $spool ]] && break
        sleep 0.01
    done
    [[ -n $spool ]] || fail "no spool file in TMPDIR was seen"
    [[ -z $(ls -A tmp) ]] || fail "the spool file has a name: $(ls -A tmp)"
    [[ $(stat -L -c %a "$spool") == 600 ]] || fail "the spool file's mode is $(stat -L -c %a "$spool")"
    tail -c +100001 ab.run >&3
    exec 3>&-
    wait "$pid"
    status=$?
    expect_status 0
    [[ -z $(ls -A tmp) ]] || fail "the run left something in TMPDIR"
    snapshot
    script -qec "$program -l -" /dev/null >"$row/out" 2>&1
    grep -q 'standard input is a terminal' "$row/out" || fail "an archive was read from a terminal"
    expect_untouched
}

# ---------------------------------------------------------------- rows: bounded password input

# The sources of a password that never end or end too late, each under a memory limit
# far below what reading them whole would take: each is refused with the limit named.
row_password_file_too_long() {
    head -c $((128 * 1024 + 1)) /dev/zero | tr '\0' x >long
    chmod 600 long
    # AddressSanitizer reserves terabytes of address space at start: under it the limit is
    # left out, and the bound shows in the status and the message alone.
    local memory=1000000
    grep -qa __asan_init "$program" && memory=unlimited
    # Outside the folder compared: a pipe's time changes as it is written.
    mkfifo "$row/endless"
    snapshot
    local source
    for source in long /dev/zero "$row/endless"; do
        if [[ $source == "$row/endless" ]]; then
            (yes x | tr -d '\n' >"$row/endless" &)
        fi
        (cd "$row/cwd" && ulimit -v "$memory" &&
            exec setsid -w "$program" -o out.run a.txt --password-file "$source") \
            </dev/null >"$row/out" 2>"$row/err"
        status=$?
        expect_status 2
        expect_err_lines 1
        expect_err "cannot read the password file $source: the password is longer than 128 KiB"
        expect_untouched
    done
}

# A pipe that gives a byte now and then but never a line: Ctrl-C and SIGTERM stop the
# reading, and the program ends by the signal.
row_password_file_stopped_while_reading() {
    mkfifo "$row/slow"
    snapshot
    local signal expected
    for signal in INT TERM; do
        env --default-signal="$signal" "$program" -d . ab.run --password-file "$row/slow" \
            </dev/null >"$row/out" 2>"$row/err" &
        local pid=$!
        # Opening the pipe waits for the program to open it for reading, which it does
        # once its stop handlers are in place.
        exec 3>"$row/slow"
        printf 'correct' >&3
        kill -"$signal" "$pid"
        wait "$pid"
        status=$?
        exec 3>&-
        expected=$((128 + $(kill -l "$signal")))
        expect_status "$expected"
        expect_untouched
    done
}

# ---------------------------------------------------------------- rows: a tmux pane

# tmux_start COLUMNS COMMAND: runs COMMAND (a shell line, in the row's folder) in a
# detached tmux pane of COLUMNS by 12 on a server of the row's own; "END" is printed when
# it is done. tmux_wait PATTERN [COUNT] waits until COUNT lines (1) of the pane match the
# regular expression; tmux_screen waits for the end and ends the server. Both set
# $row/screen to what the pane shows.
tmux_start() {
    tmux -S "$row/tmux" -f /dev/null new-session -d -x "$1" -y 12 -c "$row/cwd" \
        "$2; echo END; exec sleep 600" || fail "tmux does not start"
}
tmux_wait() {
    for _ in $(seq 600); do
        tmux -S "$row/tmux" capture-pane -p >"$row/screen"
        (( $(grep -c -- "$1" "$row/screen") >= ${2:-1} )) && return 0
        sleep 0.1
    done
    tmux -S "$row/tmux" kill-server
    fail "the pane never showed $1 (${2:-1} times): $(cat "$row/screen")"
}
tmux_screen() {
    tmux_wait '^END$'
    tmux -S "$row/tmux" kill-server
}
# expect_only_end_on_screen: the pane shows "END" on its first row and nothing else.
expect_only_end_on_screen() {
    [[ $(grep -c . "$row/screen") -eq 1 && $(head -n 1 "$row/screen") == END ]] ||
        fail "the progress left rows behind: $(cat -A "$row/screen")"
}
# tmux_type TEXT: types TEXT in the pane, without Enter.
tmux_type() { tmux -S "$row/tmux" send-keys -l "$1"; }
tmux_key() { tmux -S "$row/tmux" send-keys "$1"; }

# A run long enough for the rate and the time left, at 40 columns: the line is cut to
# fit, so the erase at the end leaves no row of it behind.
row_progress_fits_a_narrow_terminal() {
    big_file 384
    tmux_start 40 "$program -o big.run big --password-file pw"
    tmux_screen
    expect_only_end_on_screen
    expect_entries big.run big
}

# The pane narrowed from 80 to 40 columns once the whole line shows: the line follows the
# new width at once and leaves nothing behind either.
row_progress_follows_a_resize() {
    big_file
    tmux_start 80 "$program -o big.run big --password-file pw"
    for _ in $(seq 600); do
        tmux -S "$row/tmux" capture-pane -p | grep -q ' left$' && break
        sleep 0.05
    done
    tmux -S "$row/tmux" resize-window -x 40
    tmux_screen
    expect_only_end_on_screen
}

# At the prompt, part of a password typed, then Ctrl-Z and fg in an interactive shell:
# what was typed before the stop is discarded (it reaches neither the screen nor the
# shell), the prompt comes again with the input hidden, and the password typed then is
# the archive's.
row_password_hidden_after_ctrl_z() {
    tmux_start 200 "env PS1='$ ' bash --norc --noprofile -i"
    tmux_wait '^\$'
    tmux_type "$program -o out.run a.txt"
    tmux_key Enter
    tmux_wait 'Password:'
    tmux_type "typed before the stop"
    tmux_key C-z
    tmux_wait 'Stopped'
    tmux_type fg
    tmux_key Enter
    tmux_wait 'Password:' 2
    tmux_type "$password"
    tmux_key Enter
    tmux_wait 'Repeat the password:'
    tmux_type "$password"
    tmux_key Enter
    tmux_wait '^\$' 3
    tmux_type exit
    tmux_key Enter
    tmux_screen
    ! grep -q 'typed before' "$row/screen" || fail "what was typed before the stop showed: $(cat "$row/screen")"
    ! grep -qF "$password" "$row/screen" || fail "the password showed after fg: $(cat "$row/screen")"
    run -t out.run --password-file pw
    expect_status 0
}

# ---------------------------------------------------------------- rows: folders and limits

row_file_size_limit_ends_with_status() {
    # The program alone is larger than 100 KiB: the limit is reached while making, and
    # while unpacking the 1 MiB entry; each run ends by its status, not by SIGXFSZ.
    head -c 1048576 /dev/zero >big.bin
    run -o big.run big.bin --password-file pw
    expect_status 0
    run_as bash -c 'ulimit -f 100 && exec "$0" "$@"' "$program" -o limited.run a.txt --password-file pw
    expect_status 4
    expect_err "could not be written completely"
    [[ ! -e limited.run ]] || fail "a limited run left its archive"
    mkdir out
    run_as bash -c 'ulimit -f 100 && exec "$0" "$@"' "$program" -d out big.run --password-file pw
    expect_status 4
    expect_err "big.bin"
    [[ ! -e out/big.bin ]] || fail "a limited run left a cut file"
}

row_list_kinds_bits_and_times() {
    mkdir -p photos/sub photos/empty
    printf 'a\n' >photos/sub/a.txt
    printf '#!/bin/sh\n' >photos/run.sh
    chmod 0750 photos/sub/a.txt
    chmod 0755 photos/run.sh
    ln -s sub/a.txt photos/latest
    touch -h -d @-14182940 photos/sub/a.txt
    touch -h -d @4102444800 photos/run.sh
    run -o tree.run photos --password-file pw
    expect_status 0
    run --list --tab tree.run --password-file pw
    expect_status 0
    # The entries first, then the folders (parents first), then the link, with its target.
    awk -F'\t' '
        NR == 2 && !($4 == "file" && $5 == "0755" && $6 == "2100-01-01T00:00:00Z" && $7 == "-" && $8 == "photos/run.sh") { exit 1 }
        NR == 3 && !($4 == "file" && $5 == "0750" && $6 == "1969-07-20T20:17:40Z" && $8 == "photos/sub/a.txt") { exit 1 }
        NR == 4 && !($1 == "-" && $4 == "folder" && $8 == "photos") { exit 1 }
        NR == 5 && !($4 == "folder" && $8 == "photos/empty") { exit 1 }
        NR == 6 && !($4 == "folder" && $8 == "photos/sub") { exit 1 }
        NR == 7 && !($4 == "link" && $7 == "sub/a.txt" && $8 == "photos/latest") { exit 1 }
        NF != 8 || NR > 7 { exit 1 }' "$row/out" || fail "the tree is not listed as expected"
    run --list tree.run --password-file pw
    [[ $(tail -n 2 "$row/out" | head -n 1) == "Total: 2 entries, "* ]] || fail "folders or links are counted as entries"
}

# tree_facts FOLDER: every item under FOLDER, one line each in name order: its path, kind,
# bits and modification time in whole seconds (a link's target instead: a link's own bits
# and time are the system's).
tree_facts() {
    (cd "$1" && find . -mindepth 1 \( -type l -printf '%P %y %l\n' \) -o -printf '%P %y %m %Ts\n' | sort)
}

row_tree_round_trip() {
    mkdir -p photos/2024/summer photos/empty
    printf 'a\n' >photos/2024/a.txt
    head -c 200000 /dev/urandom >photos/2024/summer/b.bin
    : >photos/2024/empty.txt
    printf '#!/bin/sh\necho hi\n' >photos/run.sh
    printf 'x\n' >'photos/12:30 notes.log'
    chmod 0755 photos/run.sh
    chmod 0600 photos/2024/a.txt
    chmod 0750 photos/2024/summer
    ln -s 2024/a.txt photos/latest
    touch -h -d @-14182940 photos/2024/a.txt
    touch -h -d @4102444800 photos/run.sh
    touch -h -d @1000000000 photos/2024/summer photos/empty photos/latest
    run -o tree.run photos --password-file pw
    expect_status 0
    mkdir into
    (umask 022 && cd "$row/cwd" && exec "$program" -q -d into tree.run --password-file pw) \
        </dev/null >"$row/out" 2>"$row/err"
    status=$?
    expect_status 0
    diff -r --no-dereference photos into/photos >"$row/out" || fail "the tree's bytes did not come back"
    [[ $(tree_facts photos) == $(tree_facts into/photos) ]] ||
        fail "kinds, bits, times or links did not come back: $(diff <(tree_facts photos) <(tree_facts into/photos))"
}

row_make_names_what_it_leaves_out() {
    mkdir d1 d2 tree
    printf 'one\n' >d1/x
    printf 'two\n' >d2/x
    printf 'kept\n' >tree/kept
    mkfifo tree/fifo
    run -o taken.run d1/x d2/x tree --password-file pw
    expect_status 1
    expect_err "d2/x was left out of the archive: d1/x is stored under its name"
    expect_err "fifo was left out of the archive: it is not a regular file"
    expect_err_lines 2
}

# A namespace of the run's own for mounts: the flags unshare takes here, or "".
mount_namespace_flags() {
    local flags
    for flags in -m -rm; do
        unshare $flags true 2>/dev/null && { echo "$flags"; return; }
    done
}

row_read_failures_say_the_reason() {
    run --list missing --password-file pw
    expect_status 3
    expect_err_line "quillpack: error: missing cannot be opened for reading: No such file or directory"
    mkdir folder
    run -t folder --password-file pw
    expect_status 3
    expect_err_line "quillpack: error: folder cannot be opened for reading: Is a directory"
    expect_err_lines 1
    # A file this user may not read; root reads everything, so the run drops to nobody,
    # who may not even enter the row's folder.
    chmod 000 b.bin
    if [[ $(id -u) -eq 0 ]]; then
        (cd / && setpriv --reuid=65534 --regid=65534 --clear-groups "$program" --list "$row/cwd/b.bin" \
            --password-file /dev/null) </dev/null >"$row/out" 2>"$row/err"
        status=$?
        expect_err ": Permission denied"
    else
        run --list b.bin --password-file pw
        expect_err_line "quillpack: error: b.bin cannot be opened for reading: Permission denied"
    fi
    expect_status 3
    expect_err_lines 1
    # The list that cannot be written says why.
    (cd "$row/cwd" && exec "$program" --list ab.run --password-file pw) </dev/null >/dev/full 2>"$row/err"
    status=$?
    expect_status 4
    expect_err_line "quillpack: error: the list could not be written to standard output: No space left on device"
}

row_standard_input_not_kept_says_where() {
    cp ab.run "$row/in"
    TMPDIR=$row/cwd/nowhere run --list - --password-file pw
    expect_status 4
    expect_err_line "quillpack: error: standard input could not be kept in a temporary file in $row/cwd/nowhere (TMPDIR): No such file or directory"
    expect_err_lines 1
    local flags
    flags=$(mount_namespace_flags)
    if [[ -z $flags ]]; then
        [[ ${QUILLPACK_SKIPS_FAIL:-} == 1 ]] && fail "a full TMPDIR needs a mount namespace"
        echo "    SKIP: a full TMPDIR needs a mount namespace"
        return 0
    fi
    mkdir small
    (cd "$row/cwd" && TMPDIR=$row/cwd/small unshare $flags sh -c \
        'mount -t tmpfs -o size=64k none small && exec "$0" "$@"' "$program" --list - --password-file pw) \
        <"$row/in" >"$row/out" 2>"$row/err"
    status=$?
    expect_status 4
    expect_err_line "quillpack: error: standard input could not be kept in a temporary file in $row/cwd/small (TMPDIR): No space left on device"
    expect_err_lines 1
}

row_without_proc_the_program_says_so() {
    local flags
    flags=$(mount_namespace_flags)
    [[ -n $flags ]] || skip "a mount namespace to hide /proc in"
    ! grep -qa __asan_init "$program" ||
        skip_build "a sanitized program reads /proc itself, for its own name and its leaks"
    (cd "$row/cwd" && unshare $flags sh -c 'mount -t tmpfs none /proc && exec "$0" "$@"' ./ab.run -t \
        --password-file pw) </dev/null >"$row/out" 2>"$row/err"
    status=$?
    expect_status 3
    expect_err_line "ab.run: error: this program cannot read its own file: /proc/self/exe cannot be read (No such file or directory); /proc is not mounted"
    expect_err_lines 1
}

row_password_file_others_can_read() {
    chmod 644 pw
    run -o out.run a.txt --password-file pw
    expect_status 0
    expect_err_line "quillpack: warning: the password file pw can be read by others (mode 0644); chmod 600 pw keeps it to you"
    expect_err_lines 1
    chmod 640 pw
    run -q -t out.run --password-file pw
    expect_status 0
    expect_err "(mode 0640)"
    chmod 600 pw
    run -t out.run --password-file pw
    expect_status 0
    [[ ! -s $row/err ]] || fail "a private password file was warned of"
}

row_hints_name_the_program_as_run() {
    # Started by a path, the hints repeat it; the messages start with its last part.
    run_as ./ab.run
    expect_status 2
    expect_err_line "ab.run: error: there is no display for the window; to unpack in a terminal: ./ab.run -d DIR (see ./ab.run --help)"
    run_as ./ab.run -x
    expect_status 2
    expect_err "(see ./ab.run --help)"
    run_as ./ab.run a.txt
    expect_err "./ab.run -d DIR"
    # The plain program names both jobs.
    run
    expect_status 2
    expect_err_lines 1
    expect_err "to make an archive: $program -o ARCHIVE FILES..., to unpack one: $program -d DIR ARCHIVE"
    # A name that could drive the terminal is escaped in the hint, as names are.
    cp ab.run $'x\e[2J.run'
    run_as $'./x\e[2J.run'
    expect_err './x\e[2J.run -d DIR'
}

row_list_null_form() {
    local name=$'caf\xe9 \xe2\x80\xae.txt'
    mkdir tree
    printf 'x\n' >"tree/$name"
    ln -s "$name" tree/link
    run -o null.run tree --password-file pw
    expect_status 0
    run --list --null null.run --password-file pw
    expect_status 0
    [[ ! -s $row/err ]] || fail "--null said something"
    # Eight fields an item, each ended by a NUL; the names and the target raw.
    local -a fields
    mapfile -d '' fields <"$row/out"
    [[ ${#fields[@]} -eq 24 ]] || fail "${#fields[@]} fields, expected 3 items of 8"
    [[ ${fields[3]} == file && ${fields[7]} == "tree/$name" ]] || fail "the file's record: ${fields[*]:0:8}"
    [[ ${fields[11]} == folder && ${fields[15]} == tree ]] || fail "the folder's record: ${fields[*]:8:8}"
    [[ ${fields[19]} == link && ${fields[22]} == "$name" && ${fields[23]} == tree/link ]] ||
        fail "the link's record: ${fields[*]:16:8}"
    [[ $(tail -c 1 "$row/out" | od -An -tx1) == " 00" ]] || fail "the last field does not end with a NUL"
    local line
    while IFS= read -r line; do
        # shellcheck disable=SC2086
        run $line
        expect_status 2
        expect_err_lines 1
    done <<'EOF'
--null
-t --null null.run --password-file pw
--list --tab --null null.run --password-file pw
EOF
}

# An archive whose window cannot open offers to unpack in the terminal it was started
# from; a bad answer is asked again.
row_unpack_offer_in_a_terminal() {
    { sleep 1; printf 'maybe\n'; sleep 0.5; printf 'y\n'; sleep 0.5; printf '\n'; sleep 0.5
      printf 'a.txt/x\n'; sleep 0.5; printf 'out/new\n'; sleep 1; printf '%s\n' "$password"; sleep 2; } |
        (cd "$row/cwd" && script -qec ./ab.run /dev/null) >"$row/out" 2>"$row/err"
    status=$?
    expect_status 0
    local said
    said=$(tr -d '\r' <"$row/out")
    [[ $said == *"./ab.run -d DIR"* ]] || fail "no hint"
    [[ $(grep -c 'Unpack here in the terminal instead? \[y/N\]' <<<"$said") -eq 2 ]] ||
        fail "the question was not asked again after a bad answer"
    [[ $said == *"answer y or n"* && $said == *"name a folder to unpack into"* ]] || fail "no word on the bad answers"
    [[ $said == *"cannot make the folder a.txt/x: Not a directory"* ]] || fail "no reason for the folder"
    [[ $said == *"made the folder out/new"* ]] || fail "the folder was not said made"
    expect_same out/new/a.txt a.txt
    expect_same out/new/b.bin b.bin
    # No, and three bad answers, unpack nothing.
    snapshot
    { sleep 1; printf 'n\n'; sleep 1; } | (cd "$row/cwd" && script -qec ./ab.run /dev/null) >"$row/out" 2>"$row/err"
    status=$?
    expect_status 2
    { sleep 1; printf 'a\n'; sleep 0.5; printf 'b\n'; sleep 0.5; printf 'c\n'; sleep 1; } |
        (cd "$row/cwd" && script -qec ./ab.run /dev/null) >"$row/out" 2>"$row/err"
    status=$?
    expect_status 2
    expect_untouched
}

row_password_asked_again_at_the_prompt() {
    # Too short, then two that differ, then one that is taken.
    { sleep 1; printf 'short\n'; sleep 0.5; printf '%s\n' "$password"; sleep 0.5; printf 'other one\n'; sleep 0.5
      printf '%s\n' "$password"; sleep 0.5; printf '%s\n' "$password"; sleep 1; } |
        script -qec "$program -o out.run a.txt" /dev/null >"$row/out" 2>"$row/err"
    status=$?
    expect_status 0
    grep -q 'Minimum password length should be 8 characters.' "$row/out" || fail "no word on the short one"
    grep -q 'the two passwords differ' "$row/out" || fail "no word on the difference"
    mkdir into
    run -d into out.run --password-file pw
    expect_status 0
    # Three refused: the run ends.
    snapshot
    { sleep 1; printf 'short\n'; sleep 0.5; printf 'short\n'; sleep 0.5; printf 'short\n'; sleep 1; } |
        script -qec "$program -o again.run a.txt" /dev/null >"$row/out" 2>"$row/err"
    status=$?
    expect_status 2
    [[ $(grep -c 'Minimum password length' "$row/out") -eq 3 ]] || fail "not three refusals"
    grep -q 'no password was accepted in three tries' "$row/out" || fail "no last word"
    expect_untouched
}

# ---------------------------------------------------------------- the table

rows=(
    make make_password_from_stdin make_names_files_left_out make_every_file_left_out
    make_keeps_existing_archive make_overwrite_replaces_archive make_output_cannot_be_created
    make_write_fails make_from_an_archive_is_refused make_password_too_short make_password_empty
    make_without_password_source
    list_by_the_plain_program list_by_the_archive_itself list_reads_the_archive_as_data
    list_not_an_archive list_nothing_named encrypted_by_default_plain_on_request
    test test_wrong_password test_damaged_entry
    extract extract_password_with_crlf extract_password_from_stdin extract_by_the_archive_itself
    extract_wrong_password extract_keeps_existing_files extract_overwrite_replaces_files
    extract_two_entries_with_one_name extract_names_entries_one_folder_takes_for_one
    extract_names_records_that_fail extract_damaged_entry extract_makes_a_missing_folder
    extract_write_fails extract_without_password_source extract_password_file_unreadable
    extract_only_what_is_asked archive_by_itself_takes_paths test_reads_only_what_is_asked
    list_only_what_is_asked
    extract_without_proc_fd
    read_failures_say_the_reason standard_input_not_kept_says_where without_proc_the_program_says_so
    password_file_others_can_read hints_name_the_program_as_run list_null_form
    unpack_offer_in_a_terminal password_asked_again_at_the_prompt
    hostile_name_is_escaped
    usage_errors without_display help_and_version manual_page_matches_help
    manual_page_is_complete
    password_asked_on_the_terminal passwords_that_differ ctrl_c_at_the_password_prompt
    progress_on_a_terminal
    ctrl_c_while_making sighup_while_making sigterm_while_unpacking
    output_to_a_full_disk list_total_and_tab_form
    failures_name_the_path_and_the_reason skipped_files_are_warnings_named_once
    archive_to_standard_output archive_from_standard_input
    password_file_too_long password_file_stopped_while_reading
    progress_fits_a_narrow_terminal progress_follows_a_resize password_hidden_after_ctrl_z
    file_size_limit_ends_with_status list_kinds_bits_and_times make_names_what_it_leaves_out
    tree_round_trip
)

if [[ -n $listing ]]; then
    # A row function missing from the table would never run.
    unlisted=$(comm -23 <(compgen -A function row_ | sed 's/^row_//' | sort) <(printf '%s\n' "${rows[@]}" | sort))
    [[ -z $unlisted ]] || { echo "rows missing from the table: $unlisted" >&2; exit 1; }
    printf '%s\n' "${rows[@]}"
    exit 0
fi
[[ $# -gt 0 ]] && rows=("$@")

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
make_fixtures || { echo "FAIL: cannot make the fixture archive"; exit 1; }

passed=0
failed=0
skipped=0
for name in "${rows[@]}"; do
    output=$(new_row "$name" && "row_$name" 2>&1)
    case $? in
        0)
            echo "PASS $name"
            grep '^    SKIP: ' <<<"$output"
            passed=$((passed + 1)) ;;
        77)
            echo "SKIP $name"
            echo "$output"
            skipped=$((skipped + 1)) ;;
        *)
            echo "FAIL $name"
            echo "$output"
            failed=$((failed + 1)) ;;
    esac
    rm -rf "$scratch/rows/$name"
done
echo "$passed passed, $failed failed, $skipped skipped"
[[ $failed -eq 0 ]] || exit 1
# Only skipped rows: skipped as a whole.
[[ $passed -eq 0 && $skipped -gt 0 ]] && exit 77
exit 0
