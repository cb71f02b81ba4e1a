// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What the terminal face needs of an archive beyond what the window shows: its entries
// with their sizes, runs that check without writing or keep existing files, and the fate
// of every entry.

// One item of the index: first the entries in index order, then the folders, then the
// symbolic links. name is the stored path. For an entry, size and storedSize are the
// index's figures when both are usable sizes; otherwise usable is false and both are 0.
// bits and time are those the archive stores, when it does.
struct EntryInfo {
    enum class Kind { File, Folder, Link };
    std::string name;
    bool usable = false;
    std::int64_t size = 0;
    std::int64_t storedSize = 0;
    std::optional<std::uint16_t> bits;
    std::optional<std::int64_t> time;
    Kind kind = Kind::File;
    std::string linkTarget;  // for a Link
};

struct ExtractOptions {
    // False: every entry is inflated and checked, nothing is written.
    bool writeFiles = true;
    // False: a file that existed under an entry's name before the run stays as it was and
    // the entry is Skipped (a file this run made may still be replaced by an entry before
    // it in the index, so that of two entries with one name the first is left).
    bool replaceExisting = true;
    // The stored paths asked for, each with everything below it (path_selection.h); none:
    // everything. The rest is NotAsked, and its blocks are not read.
    std::vector<std::string> paths;
};

enum class EntryOutcome {
    Extracted,   // inflated whole (and, when writing, put in place)
    Damaged,     // its sizes, its block or its name cannot give a file
    Skipped,     // a file of its name existed before the run and was kept
    NotWritten,  // inflated, but the file could not be created or completely written
    NameTaken,   // an earlier entry of the index has its name, and that one is written
    NameCollides,  // the folder took its name and another's of the archive for one (a
                   // case-insensitive file system): an earlier entry's file, which is
                   // written, or a folder made for the archive, which stays
    UnderLink,   // its path runs through a link of the archive: nothing is written for it
    UnderFile,   // its path runs through a file of the archive: nothing is written for it
    NameNotHeld,  // intact, but a part of its name is one this system cannot hold (on
                  // Windows: a device name, a trailing dot, a character such as ':' ...)
    NotAsked,     // no PATH of the run names it: nothing of it is read or written
};

// One per entry, in index order; name is the stored path.
struct EntryReport {
    std::string name;
    EntryOutcome outcome = EntryOutcome::Damaged;
};
