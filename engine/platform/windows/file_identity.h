// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include "engine/platform/file_permissions.h"

namespace windows {

// The volume and the file index the system reports for an open file.
inline platform::FileIdentity IdentityOf(const BY_HANDLE_FILE_INFORMATION& info)
{
    return {info.dwVolumeSerialNumber,
            (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

}  // namespace windows
