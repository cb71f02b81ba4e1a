// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <mutex>
#include <optional>
#include <unordered_map>

#include "engine/platform/file_permissions.h"

// What one extraction run has made in the tree, by identity (device and inode): each file
// by the entry it was made for, each folder it made on a way. Where the file system takes
// two names of the archive for one (a case-insensitive folder: exFAT, FAT, ext4 casefold),
// the second finds the first's file or folder at its name; by its identity the run knows
// that it made what is there, and never calls it a file that existed before the run. No
// rule of any file system is guessed: only what is there is compared. Shared by the
// workers and the calling thread.
class MadeByRun {
public:
    // Who made what is at a name: a folder, or the file of the entry (its place in the
    // index).
    struct Maker {
        bool folder = false;
        std::size_t entry = 0;
    };

    // The file of the entry (its place in the index) is to be placed: noted before it
    // takes its name, so that whoever finds it there knows it. An identity noted again
    // (a file let go, its inode given to the next) names the latest.
    void NoteFile(const platform::FileIdentity& identity, std::size_t entry);
    void NoteFolder(const platform::FileIdentity& identity);
    // The maker of what has the identity; none when this run did not make it.
    std::optional<Maker> MakerOf(const platform::FileIdentity& identity) const;

private:
    struct Hash {
        std::size_t operator()(const platform::FileIdentity& identity) const
        {
            return static_cast<std::size_t>(identity.inode * 0x9E3779B97F4A7C15ull ^ identity.device);
        }
    };

    mutable std::mutex mutex;
    std::unordered_map<platform::FileIdentity, Maker, Hash> made;
};
