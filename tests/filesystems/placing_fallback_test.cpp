// SPDX-License-Identifier: MIT
// Placing files where the file system has no nameless files, no hard links and no
// rename that refuses to replace (vfat, exFAT). Run twice by ctest: under a layer that
// refuses those calls (preloaded as refusing_calls), and by exfat_placing.sh in a
// temporary folder on a real exFAT (QUILLPACK_FILE_SYSTEM_MAGIC set).
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/vfs.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/platform/archive_output.h"
#include "engine/platform/held_folder.h"
#include "engine/platform/replacement_file.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

using CommitResult = ReplacementFile::CommitResult;
using platform::Existing;

enum RefusedKind { NamelessFile, HardLink, RenameFlags };

// What the refusing layer has refused so far, of one kind; none without the layer.
std::optional<unsigned> Refused(RefusedKind kind)
{
    using Counter = unsigned (*)(int);
    const auto counter = reinterpret_cast<Counter>(dlsym(RTLD_DEFAULT, "QuillpackRefusedCalls"));
    if (!counter)
        return std::nullopt;
    return counter(kind);
}

// The layer or the file system this run is meant to have under it is really there.
void ExpectTheSetting(const TempDir& folder, bool kept)
{
    const char* preloaded = std::getenv("LD_PRELOAD");
    if (preloaded && std::string(preloaded).find("refusing_calls") != std::string::npos) {
        ASSERT_TRUE(Refused(NamelessFile)) << "the refusing layer is not loaded";
        EXPECT_GT(*Refused(NamelessFile), 0u);
        if (kept) {
            EXPECT_GT(*Refused(HardLink), 0u);
            EXPECT_GT(*Refused(RenameFlags), 0u);
        }
    }
    if (const char* magic = std::getenv("QUILLPACK_FILE_SYSTEM_MAGIC")) {
        struct statfs status;
        ASSERT_EQ(statfs(folder.Path().c_str(), &status), 0);
        EXPECT_EQ(static_cast<unsigned long>(status.f_type), std::strtoul(magic, nullptr, 16));
    }
}

std::vector<std::string> Names(const TempDir& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder.Path()))
        names.push_back(entry.path().filename().string());
    return names;
}

struct PlacingCase {
    const char* name;
    bool earlierFile;
    Existing existing;
    CommitResult result;
};

class FallbackPlacingTest : public ::testing::TestWithParam<PlacingCase> {};

// Keep and replace both work, and no temporary or placeholder file is left behind.
TEST_P(FallbackPlacingTest, KeepsOrReplacesAndLeavesNothingElse)
{
    TempDir folder;
    if (GetParam().earlierFile)
        WriteFile(folder / "notes.txt", "earlier");
    HeldFolder held;
    ASSERT_EQ(HeldFolder::OpenChosen(folder.Path().string(), held), HeldFolder::OpenResult::Opened);
    ReplacementFile file;
    ASSERT_TRUE(file.Create(held, "notes.txt", 0644));
    ASSERT_TRUE(file.Write("new", 3));
    EXPECT_EQ(file.Commit(GetParam().existing), GetParam().result);
    EXPECT_EQ(ReadFile(folder / "notes.txt"),
              GetParam().result == CommitResult::Committed ? "new" : "earlier");
    EXPECT_EQ(Names(folder), std::vector<std::string>{"notes.txt"});
    ExpectTheSetting(folder, GetParam().existing == Existing::Keep);
}

INSTANTIATE_TEST_SUITE_P(
    KeepOrReplace, FallbackPlacingTest,
    ::testing::Values(PlacingCase{"keep_where_nothing_is", false, Existing::Keep, CommitResult::Committed},
                      PlacingCase{"keep_what_is_there", true, Existing::Keep, CommitResult::Exists},
                      PlacingCase{"replace_where_nothing_is", false, Existing::Replace, CommitResult::Committed},
                      PlacingCase{"replace_what_is_there", true, Existing::Replace, CommitResult::Committed}),
    [](const auto& info) { return std::string(info.param.name); });

// An archive written without --overwrite is put in place there too.
TEST(FallbackPlacing, ArchiveOutputKeepingWhatExistsIsPutInPlace)
{
    TempDir folder;
    ArchiveOutput output;
    ASSERT_EQ(output.Open(folder / "out.run", true), ArchiveOutput::Result::Done);
    ASSERT_TRUE(output.Write("archive", 7));
    EXPECT_EQ(output.Finish(), ArchiveOutput::Result::Done);
    EXPECT_EQ(ReadFile(folder / "out.run"), "archive");
    EXPECT_EQ(Names(folder), std::vector<std::string>{"out.run"});
    ExpectTheSetting(folder, true);
}

}  // namespace
