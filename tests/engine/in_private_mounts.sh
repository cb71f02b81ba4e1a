#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a test program that mounts inside a private mount namespace of its own, so that its
# mounts stay there. Listing the program's tests needs no namespace and runs it as it is,
# so that finding the tests works where no namespace can be made (a chroot refuses user
# namespaces); running them there skips.
#   in_private_mounts.sh TEST_PROGRAM [ARG...]
set -euo pipefail

[[ $# -ge 1 && -x $1 ]] || { echo "usage: $0 TEST_PROGRAM [ARG...]" >&2; exit 2; }
for argument in "$@"; do
    [[ $argument == --gtest_list_tests ]] && exec "$@"
done
source "$(dirname "$0")/../support/skip.sh"
source "$(dirname "$0")/../support/mount_namespace.sh"
exec "${mount_namespace[@]}" "$@"
