// SPDX-License-Identifier: MIT
#include "engine/platform/folder_walk.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/held_folder.h"
#include "engine/platform/input_file.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

using platform::ItemKind;

enum class Make { File, Folder, ShortLink, LongLink, Fifo };

// A link target longer than any first guess of a buffer.
const std::string LongTarget = std::string(3000, 'x') + "/end";

void MakeItem(const TempDir& folder, Make make, const std::string& name)
{
    const std::string at = folder / name;
    switch (make) {
    case Make::File:
        WriteFile(at, "12345");
        break;
    case Make::Folder:
        fs::create_directory(at);
        break;
    case Make::ShortLink:
        fs::create_symlink("file", at);
        break;
    case Make::LongLink:
        fs::create_symlink(LongTarget, at);
        break;
    case Make::Fifo:
        ASSERT_EQ(mkfifo(at.c_str(), 0600), 0);
        break;
    }
}

HeldFolder Hold(const std::string& path)
{
    HeldFolder held;
    EXPECT_EQ(HeldFolder::OpenChosen(path, held), HeldFolder::OpenResult::Opened);
    return held;
}

struct ItemCase {
    const char* name;
    Make make;
    ItemKind kind;
    InputFile::OpenResult opened;  // by InputFile relative to the folder
};

class WalkItemTest : public ::testing::TestWithParam<ItemCase> {};

// Each item is reported as what it is, never as what a link points at; its bits, time
// and identity are its own; only a regular file opens for reading, and it is the file
// the walk saw.
TEST_P(WalkItemTest, ReportsTheItemItselfAndOpensOnlyAFile)
{
    TempDir folder;
    MakeItem(folder, Make::File, "file");
    const std::string name = "12:30 item";
    MakeItem(folder, GetParam().make, name);
    const std::int64_t when = -86400 * 400;  // before 1970
    const timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(when), 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, (folder / name).c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
    if (GetParam().kind != ItemKind::Link)
        fs::permissions(folder / name, fs::perms(04751));

    const HeldFolder held = Hold(folder.Path().string());
    const auto items = platform::ItemsOf(held);
    ASSERT_TRUE(items);
    ASSERT_EQ(items->size(), 2u);
    const platform::FolderItem& item = items->front();
    ASSERT_EQ(item.name, name);
    EXPECT_EQ(item.status.kind, GetParam().kind);
    EXPECT_EQ(item.status.modified, when);
    EXPECT_EQ(item.status.identity, held.IdentityAt(name));
    switch (GetParam().make) {
    case Make::File:
        EXPECT_EQ(item.status.size, 5u);
        break;
    case Make::ShortLink:
        EXPECT_EQ(item.linkTarget, "file");
        break;
    case Make::LongLink:
        EXPECT_EQ(item.linkTarget, LongTarget);
        break;
    case Make::Folder:
    case Make::Fifo:
        break;
    }
    if (GetParam().kind != ItemKind::Link) {
        EXPECT_EQ(item.status.bits, 0751u);
    }

    InputFile input;
    EXPECT_EQ(input.Open(held, name), GetParam().opened);
    if (GetParam().opened == InputFile::OpenResult::Opened) {
        EXPECT_EQ(input.Identity(), item.status.identity);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, WalkItemTest,
    ::testing::Values(ItemCase{"file", Make::File, ItemKind::File, InputFile::OpenResult::Opened},
                      ItemCase{"folder", Make::Folder, ItemKind::Folder, InputFile::OpenResult::NotRegular},
                      ItemCase{"link_to_a_file", Make::ShortLink, ItemKind::Link,
                               InputFile::OpenResult::NotRegular},
                      ItemCase{"long_dangling_link", Make::LongLink, ItemKind::Link,
                               InputFile::OpenResult::NotRegular},
                      ItemCase{"fifo", Make::Fifo, ItemKind::Other, InputFile::OpenResult::NotRegular}),
    [](const auto& info) { return std::string(info.param.name); });

// Byte order of the names: capitals before small letters, UTF-8 after ASCII.
TEST(FolderWalk, ListsInByteOrderOfTheNames)
{
    TempDir folder;
    for (const char* name : {"b", "\xc3\xa9", "B", "a.txt", "a", "_", "10", "9"})
        WriteFile(folder / name, "");
    const auto items = platform::ItemsOf(Hold(folder.Path().string()));
    ASSERT_TRUE(items);
    std::vector<std::string> names;
    for (const auto& item : *items)
        names.push_back(item.name);
    EXPECT_EQ(names, (std::vector<std::string>{"10", "9", "B", "_", "a", "a.txt", "b", "\xc3\xa9"}));
}

// A folder whose entries take many reads of the system's listing, and a second listing of
// the same held folder, which the first one's reading does not move.
TEST(FolderWalk, ListsEveryEntryOfALargeFolderEachTime)
{
    TempDir folder;
    constexpr int Count = 3000;
    std::vector<std::string> expected;
    for (int i = 0; i < Count; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "entry-%05d-with-a-name-of-some-length.txt", i);
        WriteFile(folder / name, "");
        expected.push_back(name);
    }
    const HeldFolder held = Hold(folder.Path().string());
    for (int listing = 0; listing < 2; ++listing) {
        const auto items = platform::ItemsOf(held);
        ASSERT_TRUE(items);
        std::vector<std::string> names;
        for (const auto& item : *items)
            names.push_back(item.name);
        EXPECT_EQ(names, expected) << "listing " << listing;
    }
}

// A file swapped for another after the walk saw it is told apart by its identity.
TEST(FolderWalk, ASwappedFileHasAnotherIdentity)
{
    TempDir folder;
    WriteFile(folder / "file", "first");
    WriteFile(folder / "other", "second");
    const HeldFolder held = Hold(folder.Path().string());
    const auto seen = platform::ItemsOf(held);
    ASSERT_TRUE(seen);
    fs::rename(folder / "other", folder / "file");
    InputFile input;
    ASSERT_EQ(input.Open(held, "file"), InputFile::OpenResult::Opened);
    EXPECT_NE(input.Identity(), seen->front().status.identity);
}

// What the user names is followed to its end; nothing there is none.
TEST(FolderWalk, StatusAtAPathFollowsLinks)
{
    TempDir folder;
    fs::create_directory(folder / "real");
    fs::create_directory_symlink(folder / "real", folder / "named");
    fs::create_symlink(folder / "nowhere", folder / "dangling");
    const auto status = platform::StatusAt(folder / "named");
    ASSERT_TRUE(status);
    EXPECT_EQ(status->kind, ItemKind::Folder);
    EXPECT_EQ(status->identity, Hold(folder.Path().string()).IdentityAt("real"));
    EXPECT_FALSE(platform::StatusAt(folder / "dangling"));
    EXPECT_FALSE(platform::StatusAt(folder / "absent"));
}

}  // namespace
