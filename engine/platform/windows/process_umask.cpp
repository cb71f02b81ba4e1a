// SPDX-License-Identifier: MIT
#include "engine/platform/file_permissions.h"

namespace platform {

// Windows keeps no permission bits, so nothing is ever taken off them.
std::optional<Permissions> ProcessUmask()
{
    return Permissions{0};
}

}  // namespace platform
