// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <vector>

#include "engine/extract/entry_plan.h"

// The entries of a run cut into the jobs of its workers: [first, end) of the plan's order,
// one after the other. A job holds entries of one folder, so that workers write in folders
// of their own rather than all in one (a folder takes one change at a time: workers in
// one folder wait for each other), and no more than a share of the run, so that every
// worker has some; at most 128 entries and 2 MiB, so that a folder of many files is
// shared by a few workers at its end rather than left to one while the others wait (a
// tree of 26,000 files took 25% longer with 1,024 entries and 8 MiB; fewer than 128 let
// too many workers into one large folder). An entry of a piece or more (large) is a job
// of its own.
struct EntryGroup {
    std::size_t first = 0;
    std::size_t end = 0;
    bool large = false;
};

std::vector<EntryGroup> GroupByFolder(const std::vector<PlannedEntry>& plan, unsigned workers);
