// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <string>

#include "engine/format/archive_format.h"
#include "engine/format/archive_index.h"
#include "engine/format/sealed_index_record.h"

// Changes the record of a sealed archive whose sealed index lies in its area, as change
// says, and writes the area anew around it (so that its CRC holds); false when image holds
// no such record.
inline bool ChangeSealedRecord(std::string& image,
                               const std::function<void(format::SealedIndexRecord&)>& change)
{
    if (image.size() < static_cast<std::size_t>(format::IndexAreaSize))
        return false;
    const std::size_t areaStart = image.size() - format::IndexAreaSize;
    format::IndexRead read = format::ReadArchiveIndex(
        reinterpret_cast<const unsigned char*>(image.data()) + areaStart, format::IndexAreaSize,
        false);
    if (read.status != format::IndexStatus::Sealed || !read.sealed.inArea)
        return false;
    change(read.sealed);
    std::string area = format::IndexBytes(std::string(), {format::Encode(read.sealed)});
    area.resize(format::IndexAreaSize, '\0');
    image.replace(areaStart, format::IndexAreaSize, area);
    return true;
}
