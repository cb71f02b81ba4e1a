// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace platform {

// Permission bits as POSIX numbers them (0644, 0755 ...). Where the system keeps no such
// bits (Windows), they are accepted and have no effect.
using Permissions = std::uint32_t;

// A file's place in the system: a POSIX descriptor, or a Windows HANDLE, held as a number
// so that no system header enters the engine's own headers. -1 is none on both.
using NativeHandle = std::intptr_t;
constexpr NativeHandle NoHandle = -1;

}  // namespace platform
