#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a test program that mounts inside a private mount namespace of a user namespace of
# its own (unshare --map-root-user), so that its mounts stay there. Listing the program's
# tests needs no namespace and runs it as it is, so that finding the tests works where
# user namespaces are refused (a chroot, a container); running them there skips.
#   in_private_mounts.sh TEST_PROGRAM [ARG...]
set -euo pipefail
source "$(dirname "$0")/../support/skip.sh"

[[ $# -ge 1 && -x $1 ]] || { echo "usage: $0 TEST_PROGRAM [ARG...]" >&2; exit 2; }
for argument in "$@"; do
    [[ $argument == --gtest_list_tests ]] && exec "$@"
done
namespace=(unshare --map-root-user --mount --propagation private)
"${namespace[@]}" true 2>/dev/null ||
    skip_for_want "a user namespace with a mount namespace of its own (unshare --map-root-user --mount)"
exec "${namespace[@]}" "$@"
