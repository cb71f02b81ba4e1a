# SPDX-License-Identifier: MIT
# For the tests written in shell that mount an image of a file system of their own,
# sourced (after skip.sh):
#   image_work NAME SIZE MKFS [ARG...]: sets work to a new folder of this test's own
#     (removed at exit without leaving its file system), holding image, SIZE bytes made by
#     MKFS [ARG...] image, and the empty folder mount to mount it on.
#   attach_image WHAT (inside the test's private mount namespace): sets device to a loop
#     device holding $work/image, let go at exit (after $work/mount is unmounted), or skips
#     for want of a loop device for WHAT.
image_work() {
    local name=$1 size=$2
    shift 2
    work=$(mktemp -d "${TMPDIR:-/tmp}/quillpack-$name-XXXXXX")
    trap 'rm -rf --one-file-system "$work"' EXIT
    truncate -s "$size" "$work/image"
    "$@" "$work/image" >/dev/null
    mkdir "$work/mount"
}

attach_image() {
    device=$(losetup --find --show "$work/image") || skip_for_want "a loop device (for $1)"
    trap 'umount "$work/mount" 2>/dev/null || true; losetup -d "$device"' EXIT
}
