// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bench/report.h"

// The benchmark's tree rows: archives made by naming a tree's top folder to the writer,
// unpacked and compared with their trees. A generated source-like tree and a copy of a
// real tree of the machine against their floors; wide trees of 100,000 and 1,000,000
// small files for times and peak memory. Until the writer walks folders, each says that
// it needs the folder walk, as a target not met. Gives false when an extracted tree is
// not its source.
struct TreeRowsSetting {
    unsigned cores = 1;
    std::uint64_t seed = 0;
    std::string selfImagePath;
    std::string password;
};

// The generated tree and the copy of a real one, against their floors.
bool AddTreeRows(const TreeRowsSetting& setting, std::vector<FigureRow>& rows);
// The wide trees of 100,000 and 1,000,000 files: times and peak memory.
bool AddWideTreeRows(const TreeRowsSetting& setting, std::vector<FigureRow>& rows);
