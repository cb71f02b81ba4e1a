// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/extract/block_bytes.h"
#include "engine/extract/entry_inflation.h"
#include "engine/extract/entry_plan.h"
#include "engine/extract/index_loading.h"
#include "engine/extract/made_by_run.h"
#include "engine/extract/tree_places.h"
#include "engine/extract/entry_placing.h"
#include "engine/extraction_report.h"
#include "engine/platform/held_folder.h"
#include "engine/platform/input_file.h"
#include "engine/platform/replacement_file.h"

// One entry's inflation on a worker, whole (InflateEntry) or in pieces (split_entry.h).
// Both ways end in the same InflatedEntry, whose complete file the worker has placed
// where its name is free (entry_placing.h), for the calling thread to confirm in turn.


// Where the workers write, when they write: the chosen folder as held (closed when it
// could not be opened), what becomes of what is there already, how many folders each
// worker may hold on its way, and what the run has made.
struct Destination {
    const std::shared_ptr<const HeldFolder>& root;
    bool writing;
    platform::Existing existing;
    std::size_t heldPerWorker;
    MadeByRun& made;
};

// What one worker keeps from one entry to the next: its way to the folder it last wrote
// in, and its inflation buffers.
struct WorkerState {
    WorkerState(const std::shared_ptr<const HeldFolder>& root, std::size_t mostHeld,
                MadeByRun& made)
        : way(root, mostHeld, &made)
    {
    }
    HeldWay way;
    InflateScratch scratch;
};

// What every inflation of a run shares: where it writes, the image and its index (whose
// key opens a sealed archive's chunks), the run's inflated bytes (each entry adds its
// size in all) and the stop request.
struct InflationSetting {
    const Destination& destination;
    const InputFile& image;
    const LoadedIndex& index;
    std::atomic<std::uint64_t>& bytesDone;
    const std::function<bool()>& stopRequested;
};

// The worker's state, made at its first entry (which may throw std::bad_alloc).
WorkerState& StateOf(std::unique_ptr<WorkerState>& state, const Destination& destination);

// The compressed bytes of the entry's block, as they lie or opened on the calling thread
// when the archive is sealed: the one way a worker reads a block. Null when a sealed block
// has no length a stream seals to, or memory ran out.
std::unique_ptr<BlockBytes> BytesOfBlock(const PlannedEntry& planned, const InflationSetting& setting);

// The temporary file for the entry in its folder, reached along the worker's way.
struct TemporaryFile {
    // None when that folder cannot be reached or the file cannot be created there.
    std::unique_ptr<ReplacementFile> file;
    // Something is at the entry's name and existing files are kept.
    bool skipped = false;
    // The way to its folder runs through a file the run made (the folder took that
    // file's name and a folder's of the entry's path for one).
    bool underFile = false;
    // Why the file could not be created, as the system said, and whether for lack of space.
    std::string systemReason;
    bool outOfSpace = false;
};
TemporaryFile TemporaryFileFor(const PlannedEntry& planned, const Destination& destination,
                               HeldWay& way);
// The outcome of an entry whose temporary file could not be had.
EntryOutcome OutcomeWithout(const TemporaryFile& temporary);

// Inflates one entry from its block in one go: into a temporary file beside its final
// name, which it then places, when writing, else into nothing. Adds every inflated byte
// to bytesDone as it comes and the rest of the entry's size when done, so that the bytes
// of a run add up to its total whatever happens to single entries.
InflatedEntry InflateEntry(const PlannedEntry& planned, const InflationSetting& setting,
                           std::unique_ptr<WorkerState>& state);
