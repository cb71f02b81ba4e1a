// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>

namespace platform {

// Permission bits as POSIX numbers them (0644, 0755 ...). Where the system keeps no such
// bits (Windows), they are accepted and have no effect.
using Permissions = std::uint32_t;

// A file's place in the system: a POSIX descriptor, or a Windows HANDLE, held as a number
// so that no system header enters the engine's own headers. -1 is none on both.
using NativeHandle = std::intptr_t;
constexpr NativeHandle NoHandle = -1;

// The read, write and execute bits of user, group and other: all a stored file or folder
// is ever given (never set-id or sticky).
constexpr Permissions AccessBits = 0777;

// The process's file creation mask, read without changing it; none where it cannot be
// read. Giving stored bits "less the umask" is the caller's rule.
std::optional<Permissions> ProcessUmask();

// What a file is, whatever its names: a device and an inode (on Windows a volume and a
// file index). Two names with one identity are one file.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const FileIdentity& other) const
    {
        return device == other.device && inode == other.inode;
    }
    bool operator!=(const FileIdentity& other) const { return !(*this == other); }
};

// What placing something under a name does to what is there already.
// Replace: whatever is there (a file, a link, a FIFO) is replaced, never written through.
// Keep: what is there stays, and the placing reports that something was there.
enum class Existing { Replace, Keep };

}  // namespace platform
