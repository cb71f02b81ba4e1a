# SPDX-License-Identifier: MIT
# For the tests written in shell that mount, sourced (after skip.sh): sets the array
# mount_namespace to the command that runs a program in a private mount namespace of its
# own: directly as root, otherwise inside a user namespace of its own with root mapped.
# Skips where it cannot be made: a chroot refuses user namespaces, and makes no private
# mount namespace where its / is no mount point.
if [[ $(id -u) -eq 0 ]]; then
    mount_namespace=(unshare --mount --propagation private)
else
    mount_namespace=(unshare --map-root-user --mount --propagation private)
fi
"${mount_namespace[@]}" true 2>/dev/null ||
    skip_for_want "a private mount namespace (${mount_namespace[*]})"
