// SPDX-License-Identifier: MIT
#pragma once

#include <vector>

#include "bench/report.h"
#include "bench/tree_rows.h"

// The row of many small files unpacked on every core: 6,000 files of 4 KiB in as many
// folders as there are usable cores, made into an archive by naming their top folder,
// unpacked against a floor timed in the same run, each run of the engine followed by one
// of the floor: one writer per core, each in folders of its own, each file openat
// (O_EXCL), one write and close, from bytes held in memory. Gives false when the unpacked
// tree is not its source.
bool AddSmallFilesRow(const TreeRowsSetting& setting, std::vector<FigureRow>& rows);
