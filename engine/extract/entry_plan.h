// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/extract/entry_inflation.h"
#include "engine/format/index_reader.h"

// One entry as an extraction run handles it, in the order of the run (the last entry of
// the index first).
struct PlannedEntry {
    std::size_t index = 0;  // in the index
    std::string name;
    std::string outputPath;
    bool inflatable = false;  // usable sizes, a block inside the image, a file name
    bool existedBefore = false;
    BlockPlace block;
};

// Locates every block backwards from blocksEnd, where the last file block ends. The
// distance grows by every usable compressed size, extracted or not; an entry without one
// has no block that could be located: it takes no room, and the blocks before it are
// looked for as if it had none (a wrong guess fails their zlib checks and is reported for
// each). No size is trusted beyond what its block could inflate to, and no name leaves
// the folder. relativePaths: the names are the archive's relative paths, not names cut
// after their last '/'. lookForExisting: note which output paths have something at them
// already.
std::vector<PlannedEntry> PlanEntries(const std::vector<format::IndexEntry>& entries,
                                      bool relativePaths, std::int64_t blocksEnd,
                                      const std::string& folder, bool lookForExisting);
