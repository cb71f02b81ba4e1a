// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <vector>

#include "engine/format/archive_index.h"
#include "engine/platform/input_file.h"

// An archive's whole index, read from its index area and, where the area points at one,
// from the index block before the verifier words, inflated within its caps.
struct LoadedIndex {
    format::IndexStatus status = format::IndexStatus::Damaged;  // Read, Damaged or TooNew
    format::ArchiveIndex index;
    // Where the last file block ends: before the verifier words, or before the index block.
    std::int64_t blocksEnd = 0;
};

// area: the index area as probed at indexOffset in image.
LoadedIndex LoadIndex(const InputFile& image, std::int64_t indexOffset,
                      const std::vector<unsigned char>& area);
