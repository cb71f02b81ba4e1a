// SPDX-License-Identifier: MIT
#pragma once

#include <sys/stat.h>

#include <string>

// A file's permission and set-id bits, or (mode_t)-1 when it cannot be looked at.
inline mode_t ModeOf(const std::string& path)
{
    struct stat info;
    if (stat(path.c_str(), &info) != 0)
        return static_cast<mode_t>(-1);
    return info.st_mode & 07777;
}

// Sets the process's umask for its life and puts the earlier one back, also when an
// assertion leaves the test early.
class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask) : previous(umask(mask)) {}
    ~ScopedUmask() { umask(previous); }
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
    mode_t previous;
};
