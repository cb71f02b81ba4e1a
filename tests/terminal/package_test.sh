#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Debian package that cpack makes from the build: its name, its files, a stripped
# program without RUNPATH, dependencies from dpkg-shlibdeps, no lintian error and valid
# AppStream metadata.
#   package_test.sh BUILD_FOLDER
set -euo pipefail

[[ $# -eq 1 && -f $1/CPackConfig.cmake ]] || { echo "usage: $0 BUILD_FOLDER" >&2; exit 2; }
build=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1) ||
    { cat "$work/cpack.log" >&2; fail "cpack did not make the package"; }
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
deb=$work/quillpack_${version}_$(dpkg --print-architecture).deb
[[ -f $deb ]] || fail "no $(basename "$deb"); made: $(ls "$work")"

expected=(
    ./usr/bin/quillpack
    ./usr/share/applications/quillpack.desktop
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
file "$work/root/usr/bin/quillpack" | grep -q ', stripped' || fail "the program is not stripped"
! readelf -d "$work/root/usr/bin/quillpack" | grep -qE 'RPATH|RUNPATH' || fail "the program has a RUNPATH"
grep -qx 'Exec=quillpack %F' "$work/root/usr/share/applications/quillpack.desktop" ||
    fail "the desktop entry does not take files"
[[ $(file -b "$work/root/usr/share/icons/hicolor/256x256/apps/quillpack.png") == "PNG image data, 256 x 256,"* ]] ||
    fail "the large icon is not 256 pixels"
zcat "$work/root/usr/share/doc/quillpack/changelog.gz" | head -n 1 | grep -qF "quillpack ($version)" ||
    fail "the changelog does not start with this version"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libqt6widgets6 zlib1g; do
    [[ $depends == *"$library ("* ]] || fail "Depends lacks $library: $depends"
done

lintian --fail-on error "$deb" >"$work/lintian.log" 2>&1 ||
    { cat "$work/lintian.log" >&2; fail "lintian reports errors"; }
appstreamcli validate --no-net "$work/root/usr/share/metainfo/org.example.quillpack.metainfo.xml" ||
    fail "the AppStream metadata is not valid"
echo "PASS"
