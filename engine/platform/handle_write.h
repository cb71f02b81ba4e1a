// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>

#include "engine/platform/file_permissions.h"

namespace platform {

// Writes all length bytes at the handle's position, going on after short writes and
// interruptions. False on any error.
bool WriteAllTo(NativeHandle handle, const void* data, std::size_t length);

}  // namespace platform
