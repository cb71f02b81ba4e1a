// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>

// The errno of the last call of this layer that failed and was handed on as a failure,
// on any thread; 0 when none has since TakeFailureReason. Only failures that reach the
// caller are recorded, never one that a fallback went round.
inline std::atomic<int> lastFailure{0};

inline void RecordFailure(int code)
{
    if (code != 0)
        lastFailure.store(code, std::memory_order_relaxed);
}
