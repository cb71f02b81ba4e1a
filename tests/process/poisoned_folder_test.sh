#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# An archive started from a folder that holds a broken library of every name the program
# needs, broken platforms/ and platformthemes/ plugins and a qt.conf pointing the toolkit
# at them, and started with that folder as the current one, opens its window as anywhere
# else, and the toolkit never looks into the folder for a plugin.
#   poisoned_folder_test.sh PATH_OF_QUILLPACK
set -euo pipefail

source "$(dirname "$0")/x_session.sh" "$@"
program=$1

folder=$work/Downloads
mkdir -p "$folder"
archive=$folder/archive.run
cp "$program" "$archive"
{
    printf '*IDX*'
    head -c $((102400 - 5)) /dev/zero
} >>"$archive"
chmod +x "$archive"

broken() {
    printf 'not a library\n' >"$1"
}

# Every library the loader would look for, by the name it looks for: the program's and
# those of the window part it carries (QUILLPACK_WINDOW_PART, the part as built).
part=${QUILLPACK_WINDOW_PART:?}
libraries=$(ldd "$program" "$part" | awk '$1 ~ /^lib/ { print $1 }' | sort -u)
[[ $libraries == *libQt6Core.so.6* && $libraries == *libz.so.1* ]] ||
    fail "ldd named no toolkit or zlib library: $libraries"
for library in $libraries; do
    broken "$folder/$library"
done

# Plugins of the names the toolkit loads on a desktop, and of those the system has,
# broken, in the folders it would search.
system_plugins=$(dirname "$(ldd "$part" | awk '$1 == "libQt6Core.so.6" { print $3 }')")/qt6/plugins
[[ -d $system_plugins/platforms ]] || fail "no system plugins at $system_plugins"
xcb_plugin=$system_plugins/platforms/libqxcb.so
[[ -f $xcb_plugin ]] || fail "no xcb plugin at $xcb_plugin"
declare -A plugins=([platforms]="libqxcb.so libqoffscreen.so libqminimal.so"
    [platformthemes]="libqgtk3.so libqxdgdesktopportal.so")
shopt -s nullglob
for kind in platforms platformthemes; do
    mkdir -p "$folder/$kind" "$folder/plugins/$kind"
    for plugin in "$system_plugins/$kind"/*.so; do
        plugins[$kind]+=" $(basename "$plugin")"
    done
    for name in ${plugins[$kind]}; do
        broken "$folder/$kind/$name"
        # A plugin cut short: the toolkit takes it for one until it tries to load it.
        head -c 4096 "$xcb_plugin" >"$folder/plugins/$kind/$name"
    done
done
shopt -u nullglob
cat >"$folder/qt.conf" <<CONF
[Paths]
Prefix=$folder
Plugins=$folder/plugins
Libraries=$folder
CONF

# The toolkit names every folder it searches for plugins when asked to.
(cd "$folder" && QT_DEBUG_PLUGINS=1 "$archive" >"$work/archive.log" 2>&1) &
pids+=("$!")
window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Extract$' | head -n 1) || true
[[ -n $window ]] || fail "the archive in the poisoned folder opened no window"
if grep -F "$folder" "$work/archive.log" >"$work/looked-into-folder.txt"; then
    fail "the toolkit looked into the archive's folder: $(head -n 3 "$work/looked-into-folder.txt")"
fi
grep -q 'platforms' "$work/archive.log" || fail "the toolkit did not report its plugin search"

echo "PASS"
