// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/platform/failure_note.h"
#include "engine/platform/file_permissions.h"
#include "engine/platform/replacement_file.h"

// Where an archive is written. A regular file at the output path (or at the end of the
// symbolic links it names, which stay) is replaced only by a complete archive: the
// archive goes to a temporary file in that folder and takes the file's place when
// Finish succeeds. Anything else that exists there (a device such as /dev/null, a FIFO)
// is written into in place, never renamed over. An output opened to keep what exists is
// written only where nothing is, and put in place only if nothing has come there since.
// The output path that stands for the process's standard output. That is written into in
// place whatever it is (a pipe, a device, a file at its current position), never replaced
// and never kept: it was opened for this run by whoever started it.
constexpr char StandardOutputPath[] = "-";

class ArchiveOutput {
public:
    ArchiveOutput() = default;
    ~ArchiveOutput();
    ArchiveOutput(const ArchiveOutput&) = delete;
    ArchiveOutput& operator=(const ArchiveOutput&) = delete;

    enum class Result { Done, Exists, Failed };

    // Failed when the archive cannot be created there; Exists when something is there
    // and it is to be kept.
    Result Open(const std::string& outputPath, bool keepExisting = false);
    // False once anything has failed.
    bool Write(const void* data, std::size_t length);
    std::uint64_t Position() const { return position; }
    // Takes back what was written after position. False where that cannot be done (a
    // device or a FIFO has the bytes already).
    bool TruncateTo(std::uint64_t length);
    // Gives the archive its mode, closes it and puts it in place. Failed when any of that,
    // or any write before, failed; Exists when something came to the output path that is
    // to be kept. The output path is then untouched.
    Result Finish();
    // Drops what was written; the output path stays as it was.
    void Discard();
    // The system's reason ("No space left on device", "Permission denied") for the failure
    // that Open, Write or Finish last gave; empty when the system gave none.
    std::string FailureReason() const;

private:
    bool OpenInPlace(const std::string& target);

    ReplacementFile replacement;
    platform::FailureNote failure;  // what failed outside the replacement
    platform::NativeHandle inPlace = platform::NoHandle;
    bool inPlaceFailed = false;
    bool replacing = false;
    bool keeping = false;
    platform::Permissions replacedMode = 0;
    std::uint64_t position = 0;
};
