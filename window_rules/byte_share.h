// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>

// The share of a run's bytes done that the window's title shows: whole percents, never
// more than 100; none for a run of no bytes.
inline std::optional<int> ByteShare(std::uint64_t done, std::uint64_t total)
{
    if (total == 0)
        return std::nullopt;
    if (done >= total)
        return 100;
    return static_cast<int>(static_cast<long double>(done) * 100 / total);
}
