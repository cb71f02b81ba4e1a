// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/extract/block_bytes.h"
#include "engine/extract/entry_plan.h"
#include "engine/extract/index_loading.h"
#include "engine/extraction_report.h"
#include "engine/platform/held_folder.h"
#include "engine/platform/input_file.h"
#include "engine/platform/replacement_file.h"

// One entry's inflation on a worker, whole (InflateEntry) or in pieces (split_entry.h),
// and what becomes of the complete temporary file on the calling thread (PutInPlace):
// both ways end in the same InflatedEntry and the same PutInPlace.

// What a worker hands the calling thread for one entry.
struct InflatedEntry {
    EntryOutcome outcome = EntryOutcome::Damaged;
    std::unique_ptr<ReplacementFile> file;  // complete, not yet in place
};

// Where a worker writes: the chosen folder as held (none when it could not be opened),
// and whether what is there already stays.
struct Destination {
    const HeldFolder* root = nullptr;
    bool keepExisting = false;
};

// What every inflation of a run shares: where it writes (none when it only checks), the
// image and its index (whose key opens a sealed archive's chunks), the run's inflated
// bytes (each entry adds its size in all) and the stop request.
struct InflationSetting {
    const Destination* destination = nullptr;
    const InputFile& image;
    const LoadedIndex& index;
    std::atomic<std::uint64_t>& bytesDone;
    const std::function<bool()>& stopRequested;
};

// The temporary file for the entry in its folder, reached from the chosen folder; none
// when that folder cannot be reached or the file cannot be created there. skipped:
// something is at the entry's name and existing files are kept.
std::unique_ptr<ReplacementFile> TemporaryFileFor(const PlannedEntry& planned,
                                                  const Destination& destination, bool& skipped);

// The compressed bytes of the entry's block, as they lie or opened on the calling thread
// when the archive is sealed: the one way a worker reads a block. Null when a sealed block
// has no length a stream seals to, or memory ran out.
std::unique_ptr<BlockBytes> BytesOfBlock(const PlannedEntry& planned, const InflationSetting& setting);

// Inflates one entry from its block in one go: into a temporary file beside its final
// name when writing, else into nothing. Adds every inflated byte to bytesDone as it comes
// and the rest of the entry's size when done, so that the bytes of a run add up to its
// total whatever happens to single entries.
InflatedEntry InflateEntry(const PlannedEntry& planned, const InflationSetting& setting);

// The fate of an inflated entry's complete temporary file: put in place (Keep: unless
// something is there, which makes it Skipped), or NotWritten when that fails. The
// outcome of an entry without a file is its own.
void PutInPlace(InflatedEntry& result, ReplacementFile::Existing existing);
