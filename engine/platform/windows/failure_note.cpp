// SPDX-License-Identifier: MIT
#include "engine/platform/failure_note.h"

#include "engine/platform/windows/system_reason.h"

// Reads the one atomic error code that recording leaves behind, as text or as a disk-full test; 0
// stands for no failure.
std::string platform::FailureNote::Reason() const
{
    const std::int64_t code = last.load(std::memory_order_relaxed);
    return code == 0 ? std::string() : windows::SystemReason(static_cast<DWORD>(code));
}

bool platform::FailureNote::OutOfSpace() const
{
    const std::int64_t code = last.load(std::memory_order_relaxed);
    return code == ERROR_DISK_FULL || code == ERROR_HANDLE_DISK_FULL;
}

void platform::FailureNote::RecordLastFailure()
{
    // Call this straight after the failure, since later system calls may overwrite the thread's
    // last error.
    Record(GetLastError());
}
