// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/extract/made_by_run.h"
#include "engine/extraction_report.h"
#include "engine/run/run_result.h"
#include "engine/platform/held_folder.h"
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

// entry.file, the file of the entry at index (its place in the index), gets the entry's
// time, is noted as the run's in made, and takes its final name where that is free, but
// provisionally (ReplacementFile::PlaceIfFree): should the run end before the entry's turn,
// the file is withdrawn as the result goes, so that a stopped run leaves what it left
// before. Where the name is taken, Keep leaves what is there (Skipped, and the file is
// let go); Replace leaves the file waiting, complete, for its turn, since a replaced file
// cannot be given back (it waits closed, holding no descriptor, where the system
// allows). Failed: NotWritten, the file let go. The outcome otherwise is Extracted.
void PlaceCompleteFile(InflatedEntry& entry, std::size_t index,
                       const std::optional<std::int64_t>& time, platform::Existing existing,
                       MadeByRun& made);

// What an entry's turn found where the run made what has its name (the folder took two
// names of the archive for one): what keeps the name when this entry is NameCollides, or
// the later entry (its place in the index) whose file this one replaced.
struct PlacingTurn {
    std::optional<MadeByRun::Maker> keptBy;
    std::optional<std::size_t> displaced;
};

// In the turn of the entry at index: confirms entry.file placed, or puts a waiting one in
// place; sets the entry's outcome (a file let go is forgotten by made). Where the run made what has the name, that stays when
// it is a folder or an earlier entry's file, and this entry is NameCollides; a later
// entry's file, whose turn has come already, is replaced (and that entry is NameCollides).
PlacingTurn ConfirmPlacing(InflatedEntry& entry, std::size_t index, platform::Existing existing,
                           MadeByRun& made);
