// SPDX-License-Identifier: MIT
#include "engine/format/padded_length.h"

namespace format {

namespace {

unsigned FloorLog2(std::uint64_t value)
{
    unsigned log = 0;
    while (value >>= 1)
        ++log;
    return log;
}

}  // namespace

std::uint64_t Padme(std::uint64_t length)
{
    if (length < 2)
        return length;
    const unsigned exponent = FloorLog2(length);
    const unsigned significant = FloorLog2(exponent) + 1;
    if (exponent <= significant)
        return length;
    // For 100, exponent is 6 and significant 3, so mask is 7 and 107 is cut down to 104; a length
    // that is already a multiple of 8, such as 104, stays.
    const std::uint64_t mask = (std::uint64_t{1} << (exponent - significant)) - 1;
    return (length + mask) & ~mask;
}

}  // namespace format
