// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/file_permissions.h"
#include "engine/write/path_arena.h"

// What the writer knows of a file to store before it reads it: the stored path its entry
// line will carry, and what stat (or the walk) saw. The file is opened by its path and
// read later, and is stored only when it is then still the same regular file (device and
// inode) of that size. Kept small: a walk may list millions.
struct ListedFile {
    PathArena::Place name;           // the stored path, in its list's names
    std::uint32_t input = 0;         // the input it was named as, or found under
    platform::Permissions bits = 0;  // AccessBits only
    bool seen = false;               // something was there when it was looked at
    std::uint64_t size = 0;
    std::int64_t modified = 0;  // seconds since 1970
    platform::FileIdentity identity;
};

// The files to store, in index order, with the inputs their paths are made from.
struct ListedFiles {
    std::vector<std::string> inputs;
    std::vector<ListedFile> files;
    PathArena names;  // the files' stored paths

    std::string_view NameOf(const ListedFile& file) const { return names.At(file.name); }
    std::string PathOf(const ListedFile& file) const { return PathOf(file.input, NameOf(file)); }
    // The path of what is stored as name, named as (or found under) inputs[input]: the
    // input itself when name has one part, else the input joined with the parts after
    // the first.
    std::string PathOf(std::uint32_t input, std::string_view name) const;
};

// The pieces a file is read and deflated in; at least one, so that every listed file is
// opened once (and a file that does not open is reported), an empty one included.
std::size_t PieceCount(const ListedFile& file);
