// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/extract/entry_inflation.h"
#include "engine/extraction_report.h"
#include "engine/run/run_result.h"
#include "engine/format/archive_index.h"
#include "engine/platform/file_permissions.h"

// One entry as an extraction run handles it, in the order of the run (the last entry of
// the index first).
struct PlannedEntry {
    std::size_t index = 0;  // in the index
    // The path below the chosen folder, "/" between its parts: the index's own string,
    // which outlives the plan.
    const std::string* name = nullptr;
    bool inflatable = false;  // usable sizes, a block inside the image, a name of its own
    EntryOutcome refusal = EntryOutcome::Damaged;  // the outcome when not inflatable
    DamagedAt damage = DamagedAt::Block;            // where, for a Damaged refusal
    platform::Permissions mode = 0666;              // before the umask
    std::optional<std::int64_t> time;
    BlockPlace block;
    // The lengths of its piece table, when the table holds for the block: as many pieces
    // as the size makes (two or more), their lengths adding up to the block's.
    const std::vector<std::uint32_t>* pieceLengths = nullptr;
};

// Everything an extraction run makes: the entries, then the links, then the folders'
// bits and times, deepest first. refusedItems are the links, then the folders, that
// cannot be made, each with why.
struct ExtractionPlan {
    std::vector<PlannedEntry> entries;
    std::vector<format::SymbolicLinkRecord> links;
    std::vector<format::FolderRecord> folders;  // deepest first
    // By folder: whether nothing the plan makes lies in it, so that finishing makes it.
    std::vector<char> foldersLeftEmpty;
    std::vector<RefusedItem> refusedItems;
};

// Locates every block backwards from blocksEnd, where the last file block ends. The
// distance grows by every usable compressed size, extracted or not; an entry without one
// has no block that could be located: it takes no room, and the blocks before it are
// looked for as if it had none (a wrong guess fails their zlib checks and is reported for
// each). No size is trusted beyond what its block could inflate to, and no name leaves
// the folder: every name must pass the stored-path rule.
//
// Names are claimed once, as the system's name rules compare them (a folder on a file
// system that takes more names for one is met when the files are placed: MadeByRun): the
// links first, then the entries in index order, then the folders. A later claim of a
// taken name is refused (an entry gets NameTaken), except that a file takes its name from
// a link, or from a folder only links lie in (those links then refused as UnderFile),
// since links come after files in the index; one that needs a folder where the archive
// puts a file or a link is refused too (an entry gets UnderFile or UnderLink). An archive whose names are not
// relative paths has neither links nor folders: its names are cut after their last '/'.
// An entry's piece table is the first the index holds for it; it points into index. sealed:
// the blocks are sealed, so a table adds up to a block's opened stream; codec bounds the
// size a block's stored size may claim.
ExtractionPlan PlanExtraction(const format::ArchiveIndex& index, std::int64_t blocksEnd,
                              bool sealed, format::BlockCodec codec);

// The parts of a stored path, in order.
std::vector<std::string> PartsOf(const std::string& path);
// The folders a stored path lies below: its count of '/'.
std::size_t DepthOf(const std::string& path);
