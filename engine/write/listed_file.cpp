// SPDX-License-Identifier: MIT
#include "engine/write/listed_file.h"

#include "engine/format/archive_format.h"

std::string ListedFiles::PathOf(std::uint32_t input, const std::string& name) const
{
    const std::string& root = inputs[input];
    const std::size_t firstSlash = name.find('/');
    if (firstSlash == std::string::npos)
        return root;
    const bool joined = !root.empty() && root.back() == '/';
    return root + (joined ? "" : "/") + name.substr(firstSlash + 1);
}

std::size_t PieceCount(const ListedFile& file)
{
    if (file.size <= format::PieceSize)
        return 1;
    return static_cast<std::size_t>((file.size + format::PieceSize - 1) / format::PieceSize);
}
