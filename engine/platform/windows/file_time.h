// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include <cstdint>

namespace windows {

// Seconds since 1970 (negative before) as the system's time, in 100 ns since 1601; false
// when the system cannot hold it (before 1601, or too far ahead).
bool ToFileTime(std::int64_t seconds, FILETIME& time);

// The system's time as whole seconds since 1970, rounded down.
std::int64_t SecondsOf(const FILETIME& time);

}  // namespace windows
