// SPDX-License-Identifier: MIT
// What an archive's output does the same way on every system; opening and finishing it
// are each system's own (posix/, windows/).
#include "engine/platform/archive_output.h"

#include "engine/platform/handle_write.h"

ArchiveOutput::~ArchiveOutput()
{
    Discard();
}

std::string ArchiveOutput::FailureReason() const
{
    return failure.Recorded() ? failure.Reason() : replacement.FailureReason();
}

bool ArchiveOutput::Write(const void* data, std::size_t length)
{
    bool written = false;
    if (inPlace != platform::NoHandle) {
        inPlaceFailed = inPlaceFailed || !platform::WriteAllTo(inPlace, data, length, failure);
        written = !inPlaceFailed;
    } else {
        written = replacement.Write(data, length);
    }
    if (written)
        position += length;
    return written;
}

bool ArchiveOutput::TruncateTo(std::uint64_t length)
{
    if (inPlace != platform::NoHandle || !replacement.TruncateTo(length))
        return false;
    position = length;
    return true;
}
