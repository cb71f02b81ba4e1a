// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

// Paths kept end to end in blocks of BlockBytes: a walk of millions of files costs each
// path its bytes and no allocation of its own, and what is held never moves as the arena
// grows (no copy of it all at twice its size). A path longer than a block gets a block of
// its own. A place that Add returned finds its path for as long as the arena lives.
class PathArena {
public:
    struct Place {
        std::uint32_t block = 0;
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
    };

    static constexpr std::size_t BlockBytes = std::size_t{1} << 20;

    Place Add(std::string_view path);
    std::string_view At(Place place) const;

private:
    std::vector<std::unique_ptr<char[]>> blocks;
    std::size_t used = BlockBytes;  // of the last block; a full one sends Add to a new one
};
