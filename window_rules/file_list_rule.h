// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

// How the file list of every window takes a chosen or dropped path (in the engine's
// encoding): a folder is walked for its rows, a file gets a row with its size, and what
// cannot be examined (gone since it was chosen) is listed bare, so that the user sees it;
// the writer then reports it as unreadable.
struct ListedPath {
    enum class Kind { Unexaminable, Folder, Sized };
    Kind kind = Kind::Unexaminable;
    std::uint64_t size = 0;
};

ListedPath ListingOf(const std::string& path);

// Whether a dropped path, or one named on the command line, is added at all: regular files
// and folders are (a link counts as what it leads to); a missing path, a device or a FIFO
// is left out without a message.
bool IsArchivablePath(const std::string& path);
