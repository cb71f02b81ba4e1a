// SPDX-License-Identifier: MIT
#include "engine/platform/posix/executable_mode.h"

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

constexpr mode_t PermissionBits = S_IRWXU | S_IRWXG | S_IRWXO;
constexpr mode_t ReadBits = S_IRUSR | S_IRGRP | S_IROTH;
// A replaced file's set-user-ID and set-group-ID bits are not carried over: the archive
// is a new program, and writing into the old file would have cleared them too.
constexpr mode_t KeptModeBits = 07777 & ~static_cast<mode_t>(S_ISUID | S_ISGID);
constexpr char UmaskField[] = "Umask:";

// The process's file creation mask, read without changing it: umask() can only set it,
// and setting it even for a moment would reach files that other threads create.
bool CurrentUmask(mode_t& mask)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.compare(0, sizeof UmaskField - 1, UmaskField) != 0)
            continue;
        char* end = nullptr;
        const unsigned long value = std::strtoul(line.c_str() + sizeof UmaskField - 1, &end, 8);
        if (end == line.c_str() + sizeof UmaskField - 1 || value > PermissionBits)
            return false;
        mask = static_cast<mode_t>(value);
        return true;
    }
    return false;
}

// The mode plus an execute bit for each read bit it has.
mode_t WithExecuteForRead(mode_t mode)
{
    return mode | ((mode & ReadBits) >> 2);
}

}  // namespace

mode_t ReplacingArchiveMode(mode_t existing)
{
    return WithExecuteForRead(existing & KeptModeBits);
}

mode_t NewArchiveMode(mode_t created)
{
    mode_t mask = 0;
    // Without the mask, the read bits of the created file stand in for it: the same
    // result for every mask that treats a class's read and execute alike.
    return CurrentUmask(mask) ? (PermissionBits & ~mask) : WithExecuteForRead(created & PermissionBits);
}
