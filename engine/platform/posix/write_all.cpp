// SPDX-License-Identifier: MIT
#include "engine/platform/posix/write_all.h"

#include <unistd.h>

#include <cerrno>

bool WriteAll(int descriptor, const void* data, std::size_t length)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    while (length > 0) {
        const ssize_t put = write(descriptor, bytes, length);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        bytes += put;
        length -= static_cast<std::size_t>(put);
    }
    return true;
}
