// SPDX-License-Identifier: MIT
#include "engine/write/index_budget.h"

#include <zlib.h>

#include "engine/format/archive_format.h"

static_assert(sizeof(uLong) >= sizeof(std::uint64_t), "compressBound takes every file size");

std::uint64_t LongestIndexText(const std::vector<ListedFile>& files)
{
    std::uint64_t length = format::IndexHeaderLength + format::EndMarkerLength;
    for (const ListedFile& file : files) {
        if (file.size == 0 || !file.nameFits)
            continue;
        length += format::EntryLine(file.name, file.size, compressBound(file.size)).size();
    }
    return length;
}
