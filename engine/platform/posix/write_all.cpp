// SPDX-License-Identifier: MIT
#include "engine/platform/posix/write_all.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "engine/platform/handle_write.h"

namespace {

// Puts all of length bytes with put(bytes, length, done), which writes some of them after
// done bytes already written and answers as write(2) does; retried on EINTR. A put that
// writes nothing and says nothing means the device is full (ENOSPC in errno then).
template <typename Put>
bool PutAll(const void* data, std::size_t length, Put put)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::uint64_t done = 0;
    while (length > 0) {
        const ssize_t wrote = put(bytes, length, done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0) {
            if (wrote == 0)
                errno = ENOSPC;
            return false;
        }
        bytes += wrote;
        length -= static_cast<std::size_t>(wrote);
        done += static_cast<std::uint64_t>(wrote);
    }
    return true;
}

}  // namespace

bool WriteAll(int descriptor, const void* data, std::size_t length)
{
    return PutAll(data, length, [descriptor](const unsigned char* bytes, std::size_t count,
                                             std::uint64_t) {
        return write(descriptor, bytes, count);
    });
}

bool WriteAllAt(int descriptor, const void* data, std::size_t length, std::uint64_t offset)
{
    return PutAll(data, length, [descriptor, offset](const unsigned char* bytes, std::size_t count,
                                                     std::uint64_t done) {
        return pwrite(descriptor, bytes, count, static_cast<off_t>(offset + done));
    });
}

bool platform::WriteAllTo(NativeHandle handle, const void* data, std::size_t length,
                          FailureNote& failure)
{
    if (WriteAll(static_cast<int>(handle), data, length))
        return true;
    failure.Record(errno);
    return false;
}
