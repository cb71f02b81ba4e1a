#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Tampered and hostile archives, made here from a small plain and a small sealed archive by
# changing their bytes (tampered_archives.py), and the status each verb ends with: --list,
# -t, -d, and the archive run by itself (--list and -t). Every verb refuses a damaged index
# alike; a damaged entry is named, nothing is written for it, and the run ends with 1.
# With --reader, the second reader (contrib/quillpack_read.py, under /usr/bin/python3) reads
# every row too: the same status from each verb, and from -d the same files as the program's.
#   tampered_archives_test.sh [--reader READER] PATH_OF_QUILLPACK [ROW...]
set -uo pipefail

reader=
if [[ ${1:-} == --reader ]]; then reader=$(realpath "$2"); shift 2; fi
[[ $# -ge 1 && -x "$1" ]] || { echo "usage: $0 [--reader READER] PATH_OF_QUILLPACK [ROW...]" >&2; exit 2; }
program=$(realpath "$1")
shift
here=$(dirname "$(realpath "$0")")
if [[ -n $reader ]]; then
    source "$here/../support/skip.sh"
    needs_sealing_python
fi
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM

scratch=$(mktemp -d)
trap 'rm -rf --one-file-system "$scratch"' EXIT
cd "$scratch" || exit 1
printf 'correct horse\n' >pw

# The sources: a 6-byte file, a file of several pieces, a folder.
mkdir -p src/folder
printf 'hello\n' >src/six.txt
head -c 4500000 /dev/urandom >src/big.bin
seq 1 2000 >src/notes.txt
"$program" --password-file pw --no-encrypt -o plain.run src 2>/dev/null || { echo "plain archive not made"; exit 1; }
"$program" --password-file pw -o sealed.run src 2>/dev/null || { echo "sealed archive not made"; exit 1; }
python3 "$here/tampered_archives.py" plain.run sealed.run rows || { echo "rows not made"; exit 1; }

damaged="The archive's index is damaged."
newer="This archive needs a newer version of Quillpack."
entry_damaged="cannot be extracted: it is damaged in the archive"
folder_not_made="folder not made: its name is not a safe relative path"
link_not_made="link not made: its name is not a safe relative path"
through_link="not written: its path runs through a link of the archive"
link_taken="src/six.txt -- link not made: an earlier item of the archive has its name"
not_archive="is not a Quillpack archive"
carries_none="this program carries none"
link_under_file="src/six.txt/l -- link not made: its path runs through a file of the archive"
nul_target="src/l -- link not made: its target holds a NUL byte"

# row NAME LIST TEST EXTRACT TEXT [MISSING]: rows/NAME.run ends with these statuses from
# --list, -t and -d (and run by itself with --list and -t), standard error holds TEXT
# where the status is not 0, and after -d the stored path MISSING is not there while the
# others are, and nothing is made beside the folder unpacked to. Run by itself, it ends as
# --list and -t do, unless ITSELF (STATUS TEXT) says otherwise, or "-" for an archive that
# cannot be run (its front is no program).
failures=0
itself=()
row() {
    local name=$1 list=$2 test=$3 extract=$4 text=$5 missing=${6:-}
    [[ ${#selected[@]} -gt 0 && " ${selected[*]} " != *" $name "* ]] && return
    local archive=rows/$name.run dir=out-$name problems=()
    mkdir -p "$dir"
    check() {  # LABEL EXPECTED STATUS ERRFILE (/dev/null: the words are not the program's)
        [[ $3 == "$2" ]] || problems+=("$1 ended with $3, not $2: $(head -c 300 "$4")")
        [[ $2 == 0 || $4 == /dev/null ]] || grep -qF -- "$text" "$4" || problems+=("$1 did not say: $text")
    }
    "$program" --password-file pw --list "$archive" >/dev/null 2>"$dir.err"; check --list "$list" $? "$dir.err"
    "$program" --password-file pw -t "$archive" 2>"$dir.err"; check -t "$test" $? "$dir.err"
    "$program" --password-file pw -d "$dir" "$archive" 2>"$dir.err"; check -d "$extract" $? "$dir.err"
    if [[ ${itself[0]:-} != - ]]; then
        local self_list=${itself[0]:-$list} self_test=${itself[0]:-$test}
        [[ ${#itself[@]} -eq 2 ]] && text=${itself[1]}
        cp "$archive" "$dir.self" && chmod +x "$dir.self"
        "./$dir.self" --password-file pw --list >/dev/null 2>"$dir.err"; check "itself --list" "$self_list" $? "$dir.err"
        "./$dir.self" --password-file pw -t 2>"$dir.err"; check "itself -t" "$self_test" $? "$dir.err"
    fi
    for outside in up abs l "$dir/six.txt"; do
        [[ -e $outside || -L $outside ]] && problems+=("-d made $outside outside its place")
    done
    if [[ -n $reader ]]; then
        local read=(/usr/bin/python3 "$reader" --password-file pw)
        "${read[@]}" --list "$archive" >/dev/null 2>"$dir.err"; check "reader --list" "$list" $? /dev/null
        "${read[@]}" -t "$archive" 2>"$dir.err"; check "reader -t" "$test" $? /dev/null
        mkdir -p "$dir.reader"
        "${read[@]}" -d "$dir.reader" "$archive" 2>"$dir.err"; check "reader -d" "$extract" $? /dev/null
        diff -r --no-dereference "$dir" "$dir.reader" >"$dir.diff" 2>&1 ||
            problems+=("the reader's -d differs from the program's: $(head -c 300 "$dir.diff")")
    fi
    if [[ -n $missing ]]; then
        [[ -e $dir/$missing ]] && problems+=("-d wrote $missing")
        for kept in src/six.txt src/big.bin src/notes.txt; do
            [[ $kept == "$missing" ]] || cmp -s "$dir/$kept" "$kept" || problems+=("-d did not write $kept whole")
        done
    fi
    if [[ ${#problems[@]} -eq 0 ]]; then
        echo "PASS $name"
    else
        echo "FAIL $name"; printf '    %s\n' "${problems[@]}"; failures=$((failures + 1))
    fi
}
selected=("$@")

#   name                            --list -t -d  text               not written
row Untouched_Plain                   0    0  0   ""
row Untouched_Sealed                  0    0  0   ""
row ExtensionCrcFlipped               3    3  3   "$damaged"
row ExtensionLengthsLie               3    3  3   "$damaged"
row ExtensionVersion0                 3    3  3   "$damaged"
row ExtensionVersion2                 3    3  3   "$newer"
row UnknownCriticalRecord             3    3  3   "$newer"
row SealedRecordBesidePlainLines      3    3  3   "$damaged"
row AttributesOutOfRange              3    3  3   "$damaged"
row SealedRecordMalformed             3    3  3   "$damaged"
row SealedSchemeOfALaterVersion       3    3  3   "$newer"
row ExtensionMagicFlipped_Plain       3    3  3   "$damaged"
row ExtensionMagicFlipped_Sealed      3    3  3   "$damaged"
row JunkAfterTheExtension             3    3  3   "$damaged"
row JunkAfterTheIndexText             3    3  3   "$damaged"
row EndMarkerChanged                  3    3  3   "$damaged"
row NoLineFeedBeforeTheEndMarker      3    3  3   "$damaged"
row AllAfterTheNulZeroed_Sealed       3    3  3   "$damaged"
row VerifierWordsChanged_Sealed       3    3  3   "$damaged"
row JunkBetweenTheProgramAndTheBlocks 3    3  3   "$damaged"
itself=(-)
row RandomBytesInFront                3    3  3   "$not_archive"
row TruncatedProgramHeader            3    3  3   "$not_archive"
itself=(2 "$carries_none")
row ProgramHeadersThatDoNotHold       3    3  3   "$not_archive"
itself=()
row ProgramEndPastTheFirstBlock       3    3  3   "$damaged"
row StoredSizeThatLies                3    3  3   "$damaged"
row SixBytesClaimedAs100              0    1  1   "$entry_damaged"   src/six.txt
row PiecesClaimed1000More             0    1  1   "$entry_damaged"   src/big.bin
row PiecesClaimedTwice                0    1  1   "$entry_damaged"   src/big.bin
row PiecesClaimed1000More_NoTable     0    1  1   "$entry_damaged"   src/big.bin
row PiecesClaimedTwice_NoTable        0    1  1   "$entry_damaged"   src/big.bin
row BytesAfterTheStreamEnd            0    1  1   "$entry_damaged"   src/notes.txt
row BytesAfterTheStreamEnd_Pieces     0    1  1   "$entry_damaged"   src/big.bin
row HostileFolderRecords              0    1  1   "$folder_not_made" none
row HostileLinkRecords                0    1  1   "$link_not_made"   none
row FileThroughALink                  0    1  1   "$through_link"    src/six.txt
row FileThroughALinkToALink           0    1  1   "$through_link"    src/six.txt
row FileThroughAFolderAndALinkOfOneName 0  1  1   "$through_link"    src/six.txt
row FileAndLinkOfOneName              0    1  1   "$link_taken"      none
row LinkUnderAFile                    0    1  1   "$link_under_file" none
row LinkWhoseTargetHoldsANul          0    1  1   "$nul_target"      none
row FolderWithoutRelativePaths        3    3  3   "$damaged"
row LinkWithoutRelativePaths          3    3  3   "$damaged"
row LineWithoutAStoredSize            1    1  1   "src/big.bin"      src/big.bin
row StoredSizeThatLiesBesideALineWithoutOne 3 3 3 "$damaged"
row JunkAfterTheProgramBesideALineWithoutAStoredSize 1 1 1 "src/big.bin" src/big.bin
row IndexBlockWithoutLinesBesideIt    0    0  0   ""
row LinesBesideAnIndexBlock           3    3  3   "$damaged"

[[ $failures -eq 0 ]]
