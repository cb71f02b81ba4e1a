// SPDX-License-Identifier: MIT
#include "engine/platform/file_status.h"

#include <sys/stat.h>

namespace platform {

// Each query makes one system call and keeps nothing open, so an answer describes only that moment
// and the path may change before it is used.
std::optional<std::uint64_t> RegularFileSize(const std::string& path)
{
    struct stat info;
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0)
        return std::nullopt;
    return static_cast<std::uint64_t>(info.st_size);
}

std::optional<std::uint64_t> SizeAt(const std::string& path)
{
    struct stat info;
    if (stat(path.c_str(), &info) != 0 || info.st_size < 0)
        return std::nullopt;
    return static_cast<std::uint64_t>(info.st_size);
}

bool SomethingAt(const std::string& path)
{
    struct stat info;
    // Any lstat failure reads as nothing there, even a parent folder that may not be searched.
    return lstat(path.c_str(), &info) == 0;
}

}  // namespace platform
