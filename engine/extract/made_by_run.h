// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/format/archive_index.h"
#include "engine/platform/file_permissions.h"
#include "engine/platform/held_folder.h"

// What one extraction run has made in the tree, by identity (device and inode): each file
// by the entry it was made for, each folder it made on a way. Where the file system takes
// two names of the archive for one (a case-insensitive folder: exFAT, FAT, ext4 casefold),
// the second finds the first's file or folder at its name; by its identity the run knows
// that it made what is there, and never calls it a file that existed before the run. No
// rule of any file system is guessed: only what is there is compared.
//
// A run may make millions of files: each is kept in 8 bytes, a part of its identity beside
// its entry, and a file found with that part is the entry's only when the entry's name in
// the folder where it was found has that identity too (two names of one file there are the
// one case that matters; any other file with that part is told apart so). The folders
// made, fewer, are kept whole. Shared by the workers and the calling thread.
class MadeByRun {
public:
    // Who made what is at a name: a folder, or the file of the entry (its place in the
    // index).
    struct Maker {
        bool folder = false;
        std::size_t entry = 0;
    };

    // entries: the index's, which outlive the run (at most format::MaxEntries).
    explicit MadeByRun(const std::vector<format::IndexEntry>& entries);

    // The file of the entry (its place in the index) is to be placed: noted before it
    // takes its name, so that whoever finds it there knows it.
    void NoteFile(const platform::FileIdentity& identity, std::size_t entry);
    // The file noted for the entry was let go without keeping a name: its identity may be
    // the next file's.
    void ForgetFile(const platform::FileIdentity& identity, std::size_t entry);
    void NoteFolder(const platform::FileIdentity& identity);
    // The maker of what is at name in folder; none when this run did not make it.
    std::optional<Maker> MakerAt(const HeldFolder& folder, const std::string& name) const;

private:
    struct Hash {
        std::size_t operator()(const platform::FileIdentity& identity) const;
    };

    void Grow();

    const std::vector<format::IndexEntry>& entries;
    mutable std::mutex mutex;
    // Open addressing: the identity's part in the high 40 bits (never 0), the entry in the
    // low 24; 0 is a free slot, one with no part a forgotten one.
    std::vector<std::uint64_t> files;
    std::size_t filesNoted = 0;
    std::unordered_set<platform::FileIdentity, Hash> folders;
};
