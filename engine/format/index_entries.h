// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class ArchiveEngine;

// One entry of the index as the extractor uses it: the stored name and each of the two
// sizes only when it is a usable size (1 to 2^63 - 1; atol's 0 for a field without
// digits is not one). An entry line without a tab has neither.
struct IndexEntry {
    std::string name;
    std::optional<std::int64_t> size;
    std::optional<std::int64_t> storedSize;
};

// The entries of the engine's probed index, in index order.
std::vector<IndexEntry> IndexEntries(ArchiveEngine& engine);
