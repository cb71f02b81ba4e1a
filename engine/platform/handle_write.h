// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>

#include "engine/platform/failure_note.h"
#include "engine/platform/file_permissions.h"

namespace platform {

// Writes all length bytes at the handle's position, going on after short writes and
// interruptions. False on any error, its reason in failure where the system gives one.
bool WriteAllTo(NativeHandle handle, const void* data, std::size_t length, FailureNote& failure);

}  // namespace platform
