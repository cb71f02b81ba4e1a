// SPDX-License-Identifier: MIT
#include "engine/platform/module_path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace {

// Reads the running program's path from a /proc link, with a second function that tells why the
// link cannot be read. An empty string means failure from the first and success from the second.
constexpr const char* SelfLink = "/proc/self/exe";

}  // namespace

std::string RunningExecutablePath()
{
    // readlink neither terminates nor tells about truncation: grow until the link fits.
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t length = readlink(SelfLink, buffer.data(), buffer.size());
        if (length < 0)
            return std::string();
        // A result that fills the buffer may be cut short, so 256 bytes in 256 leads to another
        // try with 512.
        if (static_cast<size_t>(length) < buffer.size())
            return std::string(buffer.data(), static_cast<size_t>(length));
        buffer.resize(buffer.size() * 2);
    }
}

std::string RunningExecutablePathFailure()
{
    std::vector<char> buffer(1);
    if (readlink(SelfLink, buffer.data(), buffer.size()) >= 0)
        return std::string();
    std::string reason = std::string(SelfLink) + " cannot be read (" + std::strerror(errno) + ")";
    struct stat status;
    if (stat("/proc/self", &status) != 0)
        reason += "; /proc is not mounted";
    return reason;
}
