// SPDX-License-Identifier: MIT
#include "engine/platform/replacement_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include <filesystem>
#include <string>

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
