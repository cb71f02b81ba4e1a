// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/extraction_report.h"
#include "engine/run/run_result.h"
#include "engine/platform/replacement_file.h"

// What becomes of an entry's complete temporary file, in two steps: placed by whoever
// completed it, confirmed in the entry's turn on the calling thread.

// Why an entry was not written: the system's reason, and whether it was lack of space.
struct WritingFailure {
    std::string systemReason;
    bool outOfSpace = false;
};

// What a worker hands the calling thread for one entry. A run holds one for each entry of
// the archive, and few entries fail: why one did is held apart, so that each stays small.
struct InflatedEntry {
    EntryOutcome outcome = EntryOutcome::Damaged;
    DamagedAt damagedAt = DamagedAt::Block;  // for Damaged
    // Complete: placed and waiting to be confirmed, or waiting to replace what is there.
    std::unique_ptr<ReplacementFile> file;
    // NotWritten: why, when the system gave a reason or it was lack of space; else null.
    std::unique_ptr<WritingFailure> failure;

    // Keeps why the entry was not written (nothing when neither is known).
    void NoteFailure(std::string systemReason, bool outOfSpace);
    bool OutOfSpace() const { return failure && failure->outOfSpace; }
    // The system's reason, given up; empty when it gave none.
    std::string TakeSystemReason();
};

// Sets entry's outcome to NotWritten, with the reason of file's last failure, and lets the
// file go.
void FailWriting(InflatedEntry& entry, std::unique_ptr<ReplacementFile>& file);

// entry.file gets the entry's time and takes its final name where that is free, but
// provisionally (ReplacementFile::PlaceIfFree): should the run end before the entry's turn,
// the file is withdrawn as the result goes, so that a stopped run leaves what it left
// before. Where the name is taken, Keep leaves what is there (Skipped, and the file is
// let go); Replace leaves the file waiting, complete, for its turn, since a replaced file
// cannot be given back (it waits closed, holding no descriptor, where the system
// allows). Failed: NotWritten, the file let go. The outcome otherwise is Extracted.
void PlaceCompleteFile(InflatedEntry& entry, const std::optional<std::int64_t>& time,
                       platform::Existing existing);

// In the entry's turn: confirms entry.file placed, or puts a waiting one in place; sets the
// entry's outcome.
void ConfirmPlacing(InflatedEntry& entry, platform::Existing existing);
