// SPDX-License-Identifier: MIT
#include "engine/platform/failure_note.h"

#include <cerrno>
#include <cstring>

std::string platform::FailureNote::Reason() const
{
    const std::int64_t code = last.load(std::memory_order_relaxed);
    return code == 0 ? std::string() : std::string(std::strerror(static_cast<int>(code)));
}

bool platform::FailureNote::OutOfSpace() const
{
    const std::int64_t code = last.load(std::memory_order_relaxed);
    return code == ENOSPC || code == EDQUOT;
}

void platform::FailureNote::RecordLastFailure()
{
    Record(errno);
}
