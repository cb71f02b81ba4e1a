#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The case-folding extraction rows in a real case-insensitive folder: an ext4 image made
# with casefold in a folder of this test's own, mounted through a loop device inside a
# private mount namespace, its test folder given casefold (chattr +F). Skipped (status 77)
# where root, a loop device, a mount namespace, or a kernel with ext4's casefold is not to
# be had.
set -euo pipefail
program=$1

source "$(dirname "$0")/../support/skip.sh"
[ "$(id -u)" -eq 0 ] || skip_for_want "root (ext4 on a loop device)"
needs_commands mkfs.ext4 chattr losetup unshare
# No script of the project can give a kernel what it was built without.
[ -e /sys/fs/ext4/features/casefold ] ||
    skip_for_kernel "ext4 with casefold (/sys/fs/ext4/features/casefold)"
unshare --mount true 2>/dev/null || skip_for_want "a mount namespace of its own (unshare --mount)"

source "$(dirname "$0")/../support/loop_image.sh"
image_work casefold 64M mkfs.ext4 -q -O casefold

export -f skip_for_want attach_image
unshare --mount --propagation private bash -euo pipefail -c '
work=$1
program=$2
attach_image ext4
mount "$device" "$work/mount"
mkdir "$work/mount/folded"
chattr +F "$work/mount/folded"
touch "$work/mount/folded/Probe"
if [ ! -e "$work/mount/folded/PROBE" ]; then
    echo "the folder with casefold tells case apart"
    exit 1
fi
rm "$work/mount/folded/Probe"
echo "extracting into an ext4 folder with casefold at $work/mount/folded"
TMPDIR="$work/mount/folded" QUILLPACK_CASE_INSENSITIVE=1 "$program"
' bash "$work" "$program"
