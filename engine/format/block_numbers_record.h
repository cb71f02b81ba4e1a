// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/format/index_extension.h"

// The record of a sealed archive whose blocks are not all numbered by their entries'
// positions (critical, type BlockNumbers; it lies in the sealed index only). The writer
// numbers blocks by a counter that never goes back, one number per file something was
// found at when it was listed (a path missing from the start takes none), so that a file
// dropped after some of its chunks were sealed keeps its number and
// no two blocks are sealed under one nonce; after such a file the entries' numbers run
// ahead of their positions. An archive where they never do carries no such record. Its
// payload (runs of first entry u32 | number u64) is docs/format.md §11.7.
//
// From a run's first entry on, entry e's block has number + (e - first entry), up to the
// next run; before the first run, entry e's block has number e. First entries rise, and
// each run's number lies past the one its first entry would have had without it, so that
// no two entries share a number. Critical: a reader that binds chunks to positions would
// fail every entry after a skip instead of saying it needs a newer version.
namespace format {

constexpr std::size_t BlockNumberRunLength = 4 + 8;

struct BlockNumberRun {
    std::uint32_t firstEntry = 0;
    std::uint64_t number = 0;
};

Record EncodeBlockNumbers(const std::vector<BlockNumberRun>& runs);
// Nothing when the payload is not one of its kind: no run, a length that is not whole
// runs, or runs that do not rise as above.
std::optional<std::vector<BlockNumberRun>> DecodeBlockNumbers(const Record& record);
// Whether the runs fit an index of entries entries: the last run starts at one of them,
// and no entry's number passes 2^64 - 1.
bool BlockNumbersFit(const std::vector<BlockNumberRun>& runs, std::size_t entries);

// The number entry's block is bound to, by runs (none: its position).
std::uint64_t BlockNumberOf(const std::vector<BlockNumberRun>& runs, std::uint64_t entry);

// The writer's side: adds entry's number to runs, which so far end at entry - 1 (a run
// only where the number is not the one the runs before it give).
void NoteBlockNumber(std::vector<BlockNumberRun>& runs, std::uint32_t entry, std::uint64_t number);

}  // namespace format
