// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/platform/held_folder.h"
#include "engine/platform/replacement_file.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

using CommitResult = ReplacementFile::CommitResult;
using platform::Existing;

struct PlacingCase {
    const char* name;
    bool earlierFile;
    Existing existing;
    CommitResult result;
};

class PlacingTest : public ::testing::TestWithParam<PlacingCase> {};

// A file is placed in the folder it was created for, even when that folder has moved
// and a link to another folder stands at its old path: nothing goes through a path
// again. The file is nameless until it is placed, and the held folder it was created
// for may be closed before that.
TEST_P(PlacingTest, PlacesInTheHeldFolderWhereverItHasGone)
{
    TempDir root;
    fs::create_directory(root / "chosen");
    fs::create_directory(root / "elsewhere");
    if (GetParam().earlierFile)
        WriteFile(root / "chosen/file", "earlier");
    ReplacementFile file;
    {
        HeldFolder chosen;
        ASSERT_EQ(HeldFolder::OpenChosen(root / "chosen", chosen), HeldFolder::OpenResult::Opened);
        ASSERT_TRUE(file.Create(chosen, "file", 0644));
    }
    ASSERT_TRUE(file.Write("new", 3));
    EXPECT_EQ(fs::is_empty(root / "chosen"), !GetParam().earlierFile);
    fs::rename(root / "chosen", root / "moved");
    fs::create_directory_symlink(root / "elsewhere", root / "chosen");

    EXPECT_EQ(file.Commit(GetParam().existing), GetParam().result);
    EXPECT_EQ(ReadFile(root / "moved/file"),
              GetParam().result == CommitResult::Committed ? "new" : "earlier");
    EXPECT_TRUE(fs::is_empty(root / "elsewhere"));
    EXPECT_EQ(std::distance(fs::directory_iterator(root / "moved"), fs::directory_iterator()), 1);
}

INSTANTIATE_TEST_SUITE_P(
    KeepOrReplace, PlacingTest,
    ::testing::Values(PlacingCase{"keep_where_nothing_is", false, Existing::Keep, CommitResult::Committed},
                      PlacingCase{"keep_what_is_there", true, Existing::Keep, CommitResult::Exists},
                      PlacingCase{"replace_where_nothing_is", false, Existing::Replace, CommitResult::Committed},
                      PlacingCase{"replace_what_is_there", true, Existing::Replace, CommitResult::Committed}),
    [](const auto& info) { return std::string(info.param.name); });

// A user without capabilities may not name a nameless file by its descriptor alone
// (AT_EMPTY_PATH, before Linux 6.10); the placing rows above are run again as such a user,
// so that running the tests as root cannot hide a call that only root may make.
TEST(PlacingAsAUser, PlacingRowsPassWithoutPrivileges)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "already running without privileges: the placing rows ran as this user";
    if (system("command -v setpriv >/dev/null") != 0)
        GTEST_SKIP() << "setpriv is not installed";
    // A copy of this program where the user may run it.
    TempDir programFolder;
    fs::permissions(programFolder.Path(), fs::perms(0755));
    const std::string program = programFolder / "placing_test";
    fs::copy_file(fs::read_symlink("/proc/self/exe"), program);
    fs::permissions(program, fs::perms(0755));
    const std::string command = "setpriv --reuid=nobody --regid=nogroup --clear-groups " + program +
                                " --gtest_filter='KeepOrReplace/PlacingTest.*' 2>&1";
    FILE* run = popen(command.c_str(), "r");
    ASSERT_NE(run, nullptr);
    std::string output;
    char buffer[4096];
    for (std::size_t got; (got = fread(buffer, 1, sizeof buffer, run)) > 0;)
        output.append(buffer, got);
    EXPECT_EQ(pclose(run), 0) << output;
    EXPECT_NE(output.find("[  PASSED  ]"), std::string::npos) << output;
    EXPECT_EQ(output.find("[  SKIPPED ]"), std::string::npos) << output;
}

}  // namespace
