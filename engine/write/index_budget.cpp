// SPDX-License-Identifier: MIT
#include "engine/write/index_budget.h"

#include <zlib.h>

#include <limits>

#include "engine/format/archive_format.h"

namespace {

// compressBound in 64 bits: its uLong is 32 bits on Windows, where a larger size takes
// zlib's bound formula instead.
std::uint64_t LargestBlock(std::uint64_t size)
{
    if (size <= std::numeric_limits<uLong>::max())
        return compressBound(static_cast<uLong>(size));
    return size + (size >> 12) + (size >> 14) + (size >> 25) + 13;
}

}  // namespace

std::uint64_t LongestIndexText(const std::vector<ListedFile>& files)
{
    std::uint64_t length = format::IndexHeaderLength + format::EndMarkerLength;
    for (const ListedFile& file : files) {
        if (file.size == 0 || !file.nameFits)
            continue;
        length += format::EntryLine(file.name, file.size, LargestBlock(file.size)).size();
    }
    return length;
}
