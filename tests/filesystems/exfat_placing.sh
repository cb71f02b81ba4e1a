#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The fallback placing rows on a real exFAT: an image made by mkfs.exfat in a folder of
# this test's own, mounted by exfat-fuse (which asks for a block device, so through a
# loop device) inside a private mount namespace. Skipped (status 77) where FUSE, a loop
# device, root or a mount namespace is not to be had.
set -euo pipefail
program=$1

source "$(dirname "$0")/../support/skip.sh"
[ -c /dev/fuse ] || skip_for_want "FUSE (/dev/fuse)"
[ "$(id -u)" -eq 0 ] || skip_for_want "root (FUSE on a loop device)"
needs_commands mkfs.exfat mount.exfat-fuse losetup unshare
unshare --mount true 2>/dev/null || skip_for_want "a mount namespace of its own (unshare --mount)"

source "$(dirname "$0")/../support/loop_image.sh"
image_work exfat 32M mkfs.exfat

export -f skip_for_want attach_image
unshare --mount --propagation private bash -euo pipefail -c '
work=$1
program=$2
attach_image FUSE
if ! mount.exfat-fuse "$device" "$work/mount" >"$work/mount.log" 2>&1; then
    cat "$work/mount.log"
    grep -qi "fuse: device not found\|/dev/fuse" "$work/mount.log" && skip_for_want "FUSE (its device)"
    exit 1
fi
type=$(stat -f -c %T "$work/mount")
signature=$(dd if="$work/image" bs=1 skip=3 count=8 status=none)
if [ "$type" != fuseblk ] || [ "$signature" != "EXFAT   " ]; then
    echo "not an exFAT through FUSE: type $type, signature \"$signature\""
    exit 1
fi
echo "placing on $type (exFAT) at $work/mount"
TMPDIR="$work/mount" QUILLPACK_FILE_SYSTEM_MAGIC=65735546 "$program"
' bash "$work" "$program"
