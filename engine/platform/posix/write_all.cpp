// SPDX-License-Identifier: MIT
#include "engine/platform/posix/write_all.h"

#include <unistd.h>

#include <cerrno>

#include "engine/platform/handle_write.h"
#include "engine/platform/posix/failure_reason.h"

bool WriteAll(int descriptor, const void* data, std::size_t length)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    while (length > 0) {
        const ssize_t put = write(descriptor, bytes, length);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0) {
            // A write that puts nothing and says nothing: the device is full.
            RecordFailure(put < 0 ? errno : ENOSPC);
            return false;
        }
        bytes += put;
        length -= static_cast<std::size_t>(put);
    }
    return true;
}

bool WriteAllAt(int descriptor, const void* data, std::size_t length, std::uint64_t offset)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    while (length > 0) {
        const ssize_t put = pwrite(descriptor, bytes, length, static_cast<off_t>(offset));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0) {
            RecordFailure(put < 0 ? errno : ENOSPC);
            return false;
        }
        bytes += put;
        length -= static_cast<std::size_t>(put);
        offset += static_cast<std::uint64_t>(put);
    }
    return true;
}

bool platform::WriteAllTo(NativeHandle handle, const void* data, std::size_t length)
{
    return WriteAll(static_cast<int>(handle), data, length);
}
