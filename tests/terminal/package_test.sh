#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Debian package that cpack makes from the build: its name, its files, a stripped and
# hardened program without RUNPATH, dependencies from dpkg-shlibdeps, no lintian error and valid
# AppStream metadata.
#   package_test.sh BUILD_FOLDER
set -euo pipefail

[[ $# -eq 1 && -f $1/CPackConfig.cmake ]] || { echo "usage: $0 BUILD_FOLDER" >&2; exit 2; }
source "$(dirname "$0")/../support/skip.sh"
needs_commands cpack dpkg-deb dpkg-shlibdeps file readelf objdump hardening-check lintian \
    appstreamcli
build=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1) ||
    { cat "$work/cpack.log" >&2; fail "cpack did not make the package"; }
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
deb=$work/quillpack_${version}_$(dpkg --print-architecture).deb
[[ -f $deb ]] || fail "no $(basename "$deb"); made: $(ls "$work")"

# The Windows program for --windows, where the build cross-built it.
windows_program=()
[[ -f $build/program/quillpack.exe ]] && windows_program=(./usr/lib/quillpack/quillpack.exe)
expected=(
    ./usr/bin/quillpack
    "${windows_program[@]}"
    ./usr/share/applications/quillpack.desktop
    ./usr/share/bash-completion/completions/quillpack
    ./usr/share/doc/quillpack/changelog.gz
    ./usr/share/doc/quillpack/copyright
    ./usr/share/icons/hicolor/256x256/apps/quillpack.png
    ./usr/share/icons/hicolor/48x48/apps/quillpack.png
    ./usr/share/man/man1/quillpack.1.gz
    ./usr/share/metainfo/org.example.quillpack.metainfo.xml
)
files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sort)
[[ $files == "$(printf '%s\n' "${expected[@]}")" ]] ||
    fail "the package holds: $files"

dpkg-deb -x "$deb" "$work/root"
if [[ -f $build/program/quillpack.exe ]]; then
    cmp -s "$build/program/quillpack.exe" "$work/root/usr/lib/quillpack/quillpack.exe" ||
        fail "the package's Windows program is not the one whose digest the program knows"
fi
file "$work/root/usr/bin/quillpack" | grep -q ', stripped' || fail "the program is not stripped"
! readelf -d "$work/root/usr/bin/quillpack" | grep -qE 'RPATH|RUNPATH' || fail "the program has a RUNPATH"
# Hardened as Debian's binaries are: PIE, stack protector, fortified calls, RELRO and
# bind-now; lintian only informs about these, so they are checked here. hardening-check
# looks for control-flow protection in a property note that the C library's start files
# drop where they are built without it, so on x86 the protection is checked where it is:
# nearly every function starts with endbr64, where without it only a few of the start files do.
hardening-check --nocfprotection "$work/root/usr/bin/quillpack" >"$work/hardening.log" 2>&1 ||
    { cat "$work/hardening.log" >&2; fail "the program is not hardened"; }
if [[ $(dpkg --print-architecture) == @(amd64|i386) ]]; then
    landings=$(objdump -d --no-show-raw-insn "$work/root/usr/bin/quillpack" | grep -c 'endbr' || true)
    [[ $landings -ge 100 ]] || fail "the program has $landings branch landing marks: no -fcf-protection"
fi
grep -qx 'Exec=quillpack %F' "$work/root/usr/share/applications/quillpack.desktop" ||
    fail "the desktop entry does not take files"
[[ $(file -b "$work/root/usr/share/icons/hicolor/256x256/apps/quillpack.png") == "PNG image data, 256 x 256,"* ]] ||
    fail "the large icon is not 256 pixels"
zcat "$work/root/usr/share/doc/quillpack/changelog.gz" | head -n 1 | grep -qF "quillpack ($version)" ||
    fail "the changelog does not start with this version"
# A server installs no toolkit: the program needs only the C and C++ libraries and zlib;
# the window part's Qt libraries are recommended.
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libstdc++6 zlib1g libzstd1; do
    [[ $depends == *"$library ("* ]] || fail "Depends lacks $library: $depends"
done
[[ $depends != *libqt* ]] || fail "Depends names Qt: $depends"
recommends=$(dpkg-deb -f "$deb" Recommends)
for library in libqt6core6 libqt6gui6 libqt6widgets6; do
    [[ $recommends == *"$library ("* ]] || fail "Recommends lacks $library: $recommends"
done
# The members' times are the changelog's latest entry's.
stamp=$(dpkg-parsechangelog -l "$(dirname "$0")/../../packaging/changelog" -STimestamp)
dates=$(dpkg-deb --fsys-tarfile "$deb" | tar -tv --full-time | awk '{ print $4 " " $5 }' | sort -u)
[[ $dates == "$(date -u -d "@$stamp" '+%Y-%m-%d %H:%M:%S')" ]] ||
    fail "the members' times are not the changelog's: $dates"

# The bash completion: options, folders after -d, archives after --list.
mkdir -p "$work/completing/folder"
: >"$work/completing/photos.run"
: >"$work/completing/notes.txt"
completed() {
    (cd "$work/completing" && bash -c '
        compopt() { :; }
        source "$1"; shift
        COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1))
        _quillpack
        printf "%s\n" "${COMPREPLY[@]}" | sort | tr "\n" " "' completion \
        "$work/root/usr/share/bash-completion/completions/quillpack" "$@")
}
[[ $(completed quillpack --pass) == "--password-file " ]] || fail "completes --pass as $(completed quillpack --pass)"
[[ $(completed quillpack -d "") == "folder " ]] || fail "completes -d as $(completed quillpack -d "")"
[[ $(completed quillpack --list "") == "folder photos.run " ]] ||
    fail "completes the archive of --list as $(completed quillpack --list "")"
[[ $(completed quillpack -o x.run "") == "folder notes.txt photos.run " ]] ||
    fail "completes the files of -o as $(completed quillpack -o x.run "")"

# What the password does, in the words of packaging/encryption-sentence.txt, in every
# text about the program; and what the program does: -o encrypts, --no-encrypt does not.
source_tree=$(realpath "$(dirname "$0")/../..")
flat() { tr '\n' ' ' | tr -s ' ' | sed 's/^ //; s/ $//'; }
sentence=$(flat <"$source_tree/packaging/encryption-sentence.txt")
[[ -n $sentence ]] || fail "no encryption sentence"
says_it() {
    local what=$1 text
    text=$(flat)
    [[ $text == *"$sentence"* ]] || fail "$what does not say: $sentence"
}
sed 's/`//g; s/\*\*//g' "$source_tree/README.md" | says_it "the README"
dpkg-deb -f "$deb" Description | sed 's/^ \.$//' | says_it "the package's Description"
sed 's/<[^>]*>//g' "$work/root/usr/share/metainfo/org.example.quillpack.metainfo.xml" | says_it "the AppStream text"
zcat "$work/root/usr/share/man/man1/quillpack.1.gz" | sed 's/\\-/-/g; s/\\f[BIR]//g' | says_it "the manual"
"$work/root/usr/bin/quillpack" --help | says_it "--help"
# The README says it in its first paragraph.
awk 'NR > 1 && /^$/ && started { exit } NR > 1 && !/^$/ { started = 1; print }' "$source_tree/README.md" |
    sed 's/`//g; s/\*\*//g' | says_it "the README's first paragraph"
printf 'x\n' >"$work/one"
printf 'correct horse\n' >"$work/pw"
chmod 600 "$work/pw"
"$work/root/usr/bin/quillpack" -q -o "$work/sealed.run" "$work/one" --password-file "$work/pw" ||
    fail "-o failed"
"$work/root/usr/bin/quillpack" -q -o "$work/plain.run" --no-encrypt "$work/one" --password-file "$work/pw" ||
    fail "-o --no-encrypt failed"
"$work/root/usr/bin/quillpack" --list "$work/sealed.run" --password-file "$work/pw" | grep -q '^Encrypted: yes' ||
    fail "-o did not encrypt"
"$work/root/usr/bin/quillpack" --list "$work/plain.run" | grep -q '^Encrypted: no' ||
    fail "--no-encrypt encrypted"

lintian --fail-on error "$deb" >"$work/lintian.log" 2>&1 ||
    { cat "$work/lintian.log" >&2; fail "lintian reports errors"; }
appstreamcli validate --no-net "$work/root/usr/share/metainfo/org.example.quillpack.metainfo.xml" ||
    fail "the AppStream metadata is not valid"
echo "PASS"
