// SPDX-License-Identifier: MIT
#include "engine/platform/windows/file_time.h"

#include <limits>

namespace windows {

namespace {

constexpr std::int64_t SecondsFrom1601To1970 = 11644473600;
constexpr std::int64_t TicksPerSecond = 10000000;

}  // namespace

bool ToFileTime(std::int64_t seconds, FILETIME& time)
{
    // Tested before the arithmetic, so that neither the sum nor the product can overflow: seconds
    // may run from -11644473600 (tick 0) to 910692730085.
    if (seconds < -SecondsFrom1601To1970 ||
        seconds > std::numeric_limits<std::int64_t>::max() / TicksPerSecond - SecondsFrom1601To1970)
        return false;
    // For example, 0 seconds gives 116444736000000000 ticks, split into two 32-bit halves.
    const auto ticks = static_cast<std::uint64_t>((seconds + SecondsFrom1601To1970) * TicksPerSecond);
    time.dwLowDateTime = static_cast<DWORD>(ticks);
    time.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    return true;
}

std::int64_t SecondsOf(const FILETIME& time)
{
    // One tick before 1970, 116444735999999999, divides to 11644473599 and so gives -1, not 0.
    const std::uint64_t ticks = (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    // Ticks count from 1601, never below zero: whole seconds round down by plain division.
    return static_cast<std::int64_t>(ticks / TicksPerSecond) - SecondsFrom1601To1970;
}

}  // namespace windows
