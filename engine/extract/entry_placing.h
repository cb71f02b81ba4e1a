// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "engine/extraction_report.h"
#include "engine/platform/replacement_file.h"

// What becomes of an entry's complete temporary file, in two steps: placed by whoever
// completed it, confirmed in the entry's turn on the calling thread.

// The file gets the entry's time and takes its final name where that is free, but
// provisionally (ReplacementFile::PlaceIfFree): should the run end before the entry's turn,
// the file is withdrawn as the result goes, so that a stopped run leaves what it left
// before. Where the name is taken, Keep leaves what is there (Skipped, and file is
// emptied); Replace leaves the file waiting, complete, for its turn, since a replaced file
// cannot be given back (it waits closed, holding no descriptor, where the system
// allows). Failed: NotWritten, file emptied. The outcome otherwise is Extracted.
EntryOutcome PlaceCompleteFile(std::unique_ptr<ReplacementFile>& file,
                               const std::optional<std::int64_t>& time,
                               platform::Existing existing);

// In the entry's turn: confirms a file placed, or puts a waiting one in place. The
// entry's outcome.
EntryOutcome ConfirmPlacing(ReplacementFile& file, platform::Existing existing);
