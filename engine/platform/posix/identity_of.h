// SPDX-License-Identifier: MIT
#pragma once

#include <sys/stat.h>

#include "engine/platform/file_permissions.h"

// The identity that a status of the system names.
inline platform::FileIdentity IdentityOf(const struct stat& status)
{
    return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}
