// SPDX-License-Identifier: MIT
#include "engine/platform/replacement_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/file_mode.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Names in the folder other than the ones a test made itself: a temporary file that was
// left behind shows up here.
std::vector<std::string> Leftovers(const TempDir& folder, std::initializer_list<std::string> known)
{
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder.Path())) {
        const std::string name = entry.path().filename().string();
        if (std::find(known.begin(), known.end(), name) == known.end())
            left.push_back(name);
    }
    return left;
}

enum class Before { Nothing, RegularFile, SymbolicLink, HardLink, Fifo };

struct Case {
    const char* name;
    Before before;
};

class ReplacementFileTest : public ::testing::TestWithParam<Case> {
protected:
#ifdef _WIN32
    void SetUp() override
    {
        const Before before = GetParam().before;
        if (before == Before::SymbolicLink || before == Before::Fifo)
            GTEST_SKIP() << "POSIX only: symbolic links and FIFOs";
    }
#endif

    // The final name "target", and beside it "other": the file a link points to.
    void Prepare(Before before)
    {
        WriteFile(folder / "other", "other file");
        switch (before) {
        case Before::Nothing:
            break;
        case Before::RegularFile:
            WriteFile(folder / "target", "earlier");
            break;
        case Before::SymbolicLink:
            fs::create_symlink(folder / "other", folder / "target");
            break;
        case Before::HardLink:
            fs::create_hard_link(folder / "other", folder / "target");
            break;
        case Before::Fifo:
#ifndef _WIN32
            ASSERT_EQ(mkfifo((folder / "target").c_str(), 0600), 0);
#endif
            break;
        }
    }

    TempDir folder;
};

// Whatever stands under the final name is replaced by the complete new file, never
// written through: the file a link points to keeps its bytes.
TEST_P(ReplacementFileTest, CommitReplacesWithoutWritingThrough)
{
    Prepare(GetParam().before);
    ReplacementFile file;
    ASSERT_TRUE(file.Create(folder / "target", 0644));
    ASSERT_TRUE(file.Write("new content", 11));
    EXPECT_EQ(file.Commit(ReplacementFile::Existing::Replace),
              ReplacementFile::CommitResult::Committed);

    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder / "target")));
    EXPECT_EQ(ReadFile(folder / "target"), "new content");
    EXPECT_EQ(ReadFile(folder / "other"), "other file");
    EXPECT_TRUE(Leftovers(folder, {"target", "other"}).empty());
}

// Keep never touches what is there; with nothing there it puts the file in place.
TEST_P(ReplacementFileTest, KeepLeavesAnythingThereAsItWas)
{
    const Before before = GetParam().before;
    Prepare(before);
    const auto statusBefore = fs::symlink_status(folder / "target").type();
    ReplacementFile file;
    ASSERT_TRUE(file.Create(folder / "target", 0644));
    ASSERT_TRUE(file.Write("new content", 11));
    const auto result = file.Commit(ReplacementFile::Existing::Keep);

    if (before == Before::Nothing) {
        EXPECT_EQ(result, ReplacementFile::CommitResult::Committed);
        EXPECT_EQ(ReadFile(folder / "target"), "new content");
    } else {
        EXPECT_EQ(result, ReplacementFile::CommitResult::Exists);
        EXPECT_EQ(fs::symlink_status(folder / "target").type(), statusBefore);
        if (before == Before::RegularFile) {
            EXPECT_EQ(ReadFile(folder / "target"), "earlier");
        }
    }
    EXPECT_EQ(ReadFile(folder / "other"), "other file");
    EXPECT_TRUE(Leftovers(folder, {"target", "other"}).empty());
}

// A file that is never committed leaves no trace, and the final name is untouched.
TEST_P(ReplacementFileTest, UncommittedFileLeavesNothing)
{
    const Before before = GetParam().before;
    Prepare(before);
    {
        ReplacementFile file;
        ASSERT_TRUE(file.Create(folder / "target", 0644));
        ASSERT_TRUE(file.Write("partial", 7));
    }
    EXPECT_EQ(fs::exists(fs::symlink_status(folder / "target")), before != Before::Nothing);
    if (before == Before::RegularFile) {
        EXPECT_EQ(ReadFile(folder / "target"), "earlier");
    }
    EXPECT_TRUE(Leftovers(folder, {"target", "other"}).empty());
}

INSTANTIATE_TEST_SUITE_P(WhatIsThere, ReplacementFileTest,
                         ::testing::Values(Case{"nothing", Before::Nothing},
                                           Case{"regular_file", Before::RegularFile},
                                           Case{"symbolic_link", Before::SymbolicLink},
                                           Case{"hard_link", Before::HardLink},
                                           Case{"fifo", Before::Fifo}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReplacementFile, CannotBeCreatedWhereNoFolderIs)
{
    TempDir folder;
    WriteFile(folder / "plain", "a file, not a folder");
    ReplacementFile file;
    EXPECT_FALSE(file.Create(folder / "plain/target", 0644));
    EXPECT_EQ(file.Commit(ReplacementFile::Existing::Replace),
              ReplacementFile::CommitResult::Failed);
}

TEST(ReplacementFile, ModeIsMaskedAtCreationAndExactAfterSetMode)
{
#ifdef _WIN32
    GTEST_SKIP() << "POSIX only: permission bits and the umask";
#endif
    TempDir folder;
    {
        const ScopedUmask mask(022);
        ReplacementFile file;
        ASSERT_TRUE(file.Create(folder / "masked", 0666));
        ASSERT_EQ(file.Commit(ReplacementFile::Existing::Replace),
                  ReplacementFile::CommitResult::Committed);
        ReplacementFile exact;
        ASSERT_TRUE(exact.Create(folder / "exact", 0666));
        ASSERT_TRUE(exact.SetMode(0751));
        ASSERT_EQ(exact.Commit(ReplacementFile::Existing::Replace),
                  ReplacementFile::CommitResult::Committed);
    }
    struct stat info;
    ASSERT_EQ(stat((folder / "masked").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0644u);
    ASSERT_EQ(stat((folder / "exact").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0751u);
}

}  // namespace

namespace {

// A file's bytes as runs: so many zeros, or so many bytes that are not zero.
struct Run {
    bool zeros;
    std::size_t length;
};

struct HoleCase {
    const char* name;
    std::vector<Run> runs;
    std::size_t piece;  // bytes per Write
    bool leavesHoles;   // where the file system keeps holes, the file takes less room
};

constexpr std::size_t KiB = 1024;

std::string BytesOf(const std::vector<Run>& runs)
{
    std::string bytes;
    for (const Run& run : runs)
        for (std::size_t i = 0; i < run.length; ++i)
            bytes += run.zeros ? '\0' : static_cast<char>('a' + (bytes.size() * 7 + i) % 26);
    return bytes;
}

// The room a file takes on its file system; none where the system does not say.
std::optional<std::uintmax_t> RoomTaken(const fs::path& path)
{
#ifdef _WIN32
    (void)path;
    return std::nullopt;
#else
    struct stat status;
    if (stat(path.c_str(), &status) != 0)
        return std::nullopt;
    return static_cast<std::uintmax_t>(status.st_blocks) * 512;
#endif
}

class HoleTest : public ::testing::TestWithParam<HoleCase> {
protected:
    TempDir folder;
};

// The file reads back byte for byte; a whole aligned block of zeros takes no room where
// the file system keeps holes, and shorter or unaligned runs of zeros are written. So it
// goes whether the file is appended to, or reserved and written in parts from the last to
// the first, as the pieces of one large entry are.
TEST_P(HoleTest, ZeroBlocksLeaveHolesAndTheBytesStay)
{
    const HoleCase& row = GetParam();
    const std::string bytes = BytesOf(row.runs);
    ReplacementFile file;
    ASSERT_TRUE(file.Create(folder / "sparse", 0644));
    for (std::size_t at = 0; at < bytes.size(); at += row.piece)
        ASSERT_TRUE(file.Write(bytes.data() + at, std::min(row.piece, bytes.size() - at)));
    ASSERT_EQ(file.Commit(ReplacementFile::Existing::Replace), ReplacementFile::CommitResult::Committed);
    ReplacementFile parts;
    ASSERT_TRUE(parts.Create(folder / "parts", 0644));
    ASSERT_TRUE(parts.Reserve(bytes.size()));
    for (std::size_t end = bytes.size(); end > 0;) {
        const std::size_t at = (end - 1) / row.piece * row.piece;
        ASSERT_TRUE(parts.WriteAt(at, bytes.data() + at, end - at));
        end = at;
    }
    ASSERT_EQ(parts.Commit(ReplacementFile::Existing::Replace), ReplacementFile::CommitResult::Committed);

    for (const char* name : {"sparse", "parts"}) {
        EXPECT_TRUE(ReadFile(folder / name) == bytes) << "the bytes of " << name << " differ";
        EXPECT_EQ(fs::file_size(folder / name), bytes.size()) << name;
    }
    // Whether this file system keeps holes at all: a file cut out to a size, never written.
    {
        ReplacementFile probe;
        ASSERT_TRUE(probe.Create(folder / "probe", 0644));
        ASSERT_TRUE(probe.TruncateTo(bytes.size()));
        ASSERT_EQ(probe.Commit(ReplacementFile::Existing::Replace), ReplacementFile::CommitResult::Committed);
    }
    const std::optional<std::uintmax_t> probeRoom = RoomTaken(folder / "probe");
    if (!probeRoom || *probeRoom >= bytes.size())
        GTEST_SKIP() << "this file system keeps no holes; the bytes were checked";
    for (const char* name : {"sparse", "parts"}) {
        const std::optional<std::uintmax_t> room = RoomTaken(folder / name);
        ASSERT_TRUE(room) << name;
        if (row.leavesHoles)
            EXPECT_LT(*room, bytes.size()) << name;
        else
            EXPECT_GE(*room, bytes.size()) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Holes, HoleTest,
    ::testing::Values(
        HoleCase{"large_zero_run_in_the_middle", {{false, 5000}, {true, 3 << 20}, {false, 5000}},
                 1 << 20, true},
        HoleCase{"zero_run_across_writes", {{false, 100}, {true, 256 * KiB}, {false, 100}}, 7000,
                 true},
        HoleCase{"file_ending_in_zeros", {{false, 4 * KiB}, {true, 1 << 20}}, 1 << 20, true},
        HoleCase{"only_zeros", {{true, 2 << 20}}, 1 << 20, true},
        HoleCase{"no_zeros", {{false, 300 * KiB}}, 64 * KiB, false},
        HoleCase{"zero_runs_shorter_than_a_block",
                 {{false, 4 * KiB}, {true, 4 * KiB - 1}, {false, 1}, {true, 2 * KiB}, {false, 8 * KiB}},
                 1 << 20, false},
        HoleCase{"zero_run_of_a_block_not_aligned",
                 {{false, 4 * KiB + 100}, {true, 4 * KiB + 200}, {false, 4 * KiB}}, 1 << 20, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
