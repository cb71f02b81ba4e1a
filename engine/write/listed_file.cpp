// SPDX-License-Identifier: MIT
#include "engine/write/listed_file.h"

#include "engine/format/archive_format.h"
#include "engine/platform/stored_names.h"

// Rebuilds a file's path on disk from its input and its stored name, and counts the pieces it is
// read in.
std::string ListedFiles::PathOf(std::uint32_t input, std::string_view name) const
{
    const std::size_t firstSlash = name.find('/');
    if (firstSlash == std::string_view::npos)
        return inputs[input];
    return platform::PathInFolder(inputs[input], name.substr(firstSlash + 1));
}

std::size_t PieceCount(const ListedFile& file)
{
    if (file.size <= format::PieceSize)
        return 1;
    // Rounds up: PieceSize + 1 bytes give two pieces.
    return static_cast<std::size_t>((file.size + format::PieceSize - 1) / format::PieceSize);
}
