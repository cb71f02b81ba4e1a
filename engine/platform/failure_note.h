// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

namespace platform {

// The system's code (errno on POSIX, GetLastError's on Windows) for the last failure that
// one object of this layer handed its caller; 0 while none has. Only failures that reach
// the caller are recorded, never one that a fallback went round. Several threads writing
// parts of one file may record at once.
class FailureNote {
public:
    void Record(std::int64_t code)
    {
        if (code != 0)
            last.store(code, std::memory_order_relaxed);
    }
    // Records the code of the failure the calling thread met last (errno, GetLastError),
    // for a call of this layer that reports only that it failed.
    void RecordLastFailure();
    bool Recorded() const { return last.load(std::memory_order_relaxed) != 0; }
    // The system's words for it ("No space left on device"); empty while none is recorded.
    std::string Reason() const;
    // Whether it says the disk (or the user's quota on it) is full.
    bool OutOfSpace() const;

private:
    std::atomic<std::int64_t> last{0};
};

}  // namespace platform
