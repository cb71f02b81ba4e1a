// SPDX-License-Identifier: MIT
#include "engine/write/path_arena.h"

#include <algorithm>
#include <cstring>

// Appends each path to the last block and returns where it lies as block, offset and length, which
// At turns back into a view. Blocks are not resized, so earlier views stay good.
PathArena::Place PathArena::Add(std::string_view path)
{
    if (path.empty())
        return {};
    // used never exceeds BlockBytes, so this cannot wrap.
    if (path.size() > BlockBytes - used) {
        blocks.emplace_back(new char[std::max(path.size(), BlockBytes)]);
        used = 0;
    }
    const Place place{static_cast<std::uint32_t>(blocks.size() - 1),
                      static_cast<std::uint32_t>(used), static_cast<std::uint32_t>(path.size())};
    std::memcpy(blocks.back().get() + used, path.data(), path.size());
    // A block of one long path is full.
    used = std::min(used + path.size(), BlockBytes);
    return place;
}

std::string_view PathArena::At(Place place) const
{
    if (place.length == 0)
        return {};
    return {blocks[place.block].get() + place.offset, place.length};
}
