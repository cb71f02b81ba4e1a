// SPDX-License-Identifier: MIT
#include "engine/index_budget.h"

#include <zlib.h>

#include <string>

#include "engine/format/archive_format.h"

namespace {

// Zero counts as one digit, as it is printed; 1000 gives 4.
std::uint64_t DecimalDigits(std::uint64_t value)
{
    return std::to_string(value).size();
}

// Where uLong has 32 bits, as on 64-bit Windows, a large size would be cut before compressBound
// saw it.
static_assert(sizeof(uLong) >= sizeof(std::uint64_t), "compressBound takes every file size");

}  // namespace

std::uint64_t LongestIndexText(const std::vector<ListedFile>& files)
{
    std::uint64_t length = format::IndexHeaderLength + format::EndMarkerLength;
    for (const ListedFile& file : files) {
        if (file.size == 0 || !file.nameFits)
            continue;
        // For "a.txt" of 1000 bytes: 5 + 1 + 4 + 1 + 4 + 1 = 16.
        length += file.name.size() + 1 + DecimalDigits(file.size) + 1 +
                  DecimalDigits(compressBound(file.size)) + 1;
    }
    return length;
}
