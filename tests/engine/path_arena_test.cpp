// SPDX-License-Identifier: MIT
// The writer's path arena: every path added reads back whole for as long as the arena
// lives, whatever was added after it; a path fills what is left of a block before a new
// block is started, and one longer than a block gets a block of its own.

#include "engine/write/path_arena.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr std::size_t Block = PathArena::BlockBytes;

struct ArenaRow {
    const char* name;
    std::vector<std::size_t> lengths;  // of the paths, added in this order
    std::vector<std::uint32_t> blocks;  // the block each lands in (any for an empty one)
};

// A path of length bytes that no other path of the row equals.
std::string PathNumbered(std::size_t number, std::size_t length)
{
    std::string path(length, static_cast<char>('a' + number % 26));
    for (std::size_t i = 0; i < length; i += 4096)
        path[i] = static_cast<char>('0' + (number + i / 4096) % 10);
    return path;
}

class PathArenaTest : public ::testing::TestWithParam<ArenaRow> {};

TEST_P(PathArenaTest, EveryPathReadsBackWhole)
{
    const ArenaRow& row = GetParam();
    PathArena arena;
    std::vector<PathArena::Place> places;
    for (std::size_t i = 0; i < row.lengths.size(); ++i)
        places.push_back(arena.Add(PathNumbered(i, row.lengths[i])));
    for (std::size_t i = 0; i < row.lengths.size(); ++i) {
        EXPECT_EQ(arena.At(places[i]), PathNumbered(i, row.lengths[i])) << "path " << i;
        if (row.lengths[i] > 0) {
            EXPECT_EQ(places[i].block, row.blocks[i]) << "path " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Arena, PathArenaTest,
    ::testing::Values(
        ArenaRow{"EmptyBeforeAnyBlock", {0, 5, 0}, {0, 0, 0}},
        ArenaRow{"ShortPathsShareABlock", {1, 34, 255}, {0, 0, 0}},
        ArenaRow{"ExactlyTheRestOfABlock", {Block - 10, 10, 1}, {0, 0, 1}},
        ArenaRow{"MoreThanTheRestOfABlock", {Block - 5, 10, 3}, {0, 1, 1}},
        ArenaRow{"AsLongAsABlock", {Block, 1}, {0, 1}},
        ArenaRow{"LongerThanABlock", {3, Block + 7, 4}, {0, 1, 2}}),
    [](const ::testing::TestParamInfo<ArenaRow>& info) { return std::string(info.param.name); });

}  // namespace
