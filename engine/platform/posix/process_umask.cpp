// SPDX-License-Identifier: MIT
#include "engine/platform/file_permissions.h"

#include <cstdlib>
#include <fstream>
#include <string>

namespace platform {

namespace {

constexpr char UmaskField[] = "Umask:";

}  // namespace

// umask() can only set the mask, and setting it even for a moment would reach files that
// other threads create: the kernel's report of it is read instead.
std::optional<Permissions> ProcessUmask()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.compare(0, sizeof UmaskField - 1, UmaskField) != 0)
            continue;
        char* end = nullptr;
        const unsigned long value = std::strtoul(line.c_str() + sizeof UmaskField - 1, &end, 8);
        if (end == line.c_str() + sizeof UmaskField - 1 || value > AccessBits)
            return std::nullopt;
        return static_cast<Permissions>(value);
    }
    return std::nullopt;
}

}  // namespace platform
