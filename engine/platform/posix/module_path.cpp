// SPDX-License-Identifier: MIT
#include "engine/platform/module_path.h"

#include <unistd.h>

#include <vector>

std::string RunningExecutablePath()
{
    // readlink neither terminates nor tells about truncation: grow until the link fits.
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0)
            return std::string();
        if (static_cast<size_t>(length) < buffer.size())
            return std::string(buffer.data(), static_cast<size_t>(length));
        buffer.resize(buffer.size() * 2);
    }
}
