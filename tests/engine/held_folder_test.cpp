// SPDX-License-Identifier: MIT
#include "engine/platform/held_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/platform/replacement_file.h"
#include "tests/support/file_mode.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

using OpenResult = HeldFolder::OpenResult;
using LinkResult = HeldFolder::LinkResult;

// Runs HeldFolder and ReplacementFile against a real temporary folder: the table tests set up what
// stands at one name, act on that name through the held parent, then look at the disk to see what
// was made or left alone. Prepare builds that starting state and Hold opens the parent, which must
// be held before a child, a link or a file can be made in it. Outcomes are compared as enum
// values, so that a link, a wrong kind of item and a missing one stay distinct. Later tests cover
// names, permission bits and stored times in the same way.
enum class There { Nothing, Folder, File, LinkToFolder, DanglingLink, Fifo };

// Puts what a row asks for at folder/"name"; "elsewhere" is a folder a link points at.
void Prepare(const TempDir& folder, There there)
{
    // Made whatever the row asks for, so that the tests can check that it stays empty and can
    // expect the same two names in the folder at the end.
    fs::create_directory(folder / "elsewhere");
    const std::string at = folder / "name";
    switch (there) {
    case There::Nothing:
        break;
    case There::Folder:
        fs::create_directory(at);
        break;
    case There::File:
        WriteFile(at, "a file");
        break;
    case There::LinkToFolder:
        fs::create_directory_symlink(folder / "elsewhere", at);
        break;
    case There::DanglingLink:
        fs::create_symlink(folder / "nowhere", at);
        break;
    case There::Fifo:
        // Opening a fifo for reading normally waits for a writer, and none comes here: a child
        // open that waited would hang this row instead of giving NotFolder.
        ASSERT_EQ(mkfifo(at.c_str(), 0600), 0);
        break;
    }
}

HeldFolder Hold(const TempDir& folder)
{
    HeldFolder held;
    // EXPECT and not ASSERT: a fatal assertion returns without a value, which does not compile in
    // a function that gives back a HeldFolder.
    EXPECT_EQ(HeldFolder::OpenChosen(folder.Path().string(), held), OpenResult::Opened);
    return held;
}

// The two results are for the same name, one call after the other. They differ only where nothing
// is there: Missing from the first, Made from the second.
struct ChildCase {
    const char* name;
    There there;
    OpenResult opened;  // by OpenChild
    OpenResult made;    // by MakeChild
};

class HeldFolderChildTest : public ::testing::TestWithParam<ChildCase> {};

// A folder is opened only where a folder is; a link, even to a folder, or a file where a
// folder is needed is a result of its own, and nothing is made through a link.
TEST_P(HeldFolderChildTest, OpensOnlyAFolderThatIsThere)
{
    TempDir folder;
    Prepare(folder, GetParam().there);
    const HeldFolder held = Hold(folder);
    HeldFolder child;
    // OpenChild has to go first: in the "nothing" row MakeChild creates the folder, and Missing
    // could not be seen after that.
    EXPECT_EQ(held.OpenChild("name", child), GetParam().opened);
    EXPECT_EQ(child.IsOpen(), GetParam().opened == OpenResult::Opened);
    // The same child is passed again. In the "folder" row it still holds the folder from the call
    // above, so MakeChild must also work on a child that is already open.
    EXPECT_EQ(held.MakeChild("name", 0755, child), GetParam().made);
    // Two results count as success: Made for a new folder and Opened for one that was already
    // there.
    const bool opened = GetParam().made == OpenResult::Opened || GetParam().made == OpenResult::Made;
    EXPECT_EQ(child.IsOpen(), opened);
    if (opened) {
        // Looking the name up again through the parent shows that child holds the folder that
        // stands there now.
        EXPECT_EQ(child.Identity(), held.IdentityAt("name"));
    }
    EXPECT_TRUE(fs::is_empty(folder / "elsewhere"));
}

// The row's name becomes part of the test's name, so it must be unique and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    WhatIsThere, HeldFolderChildTest,
    ::testing::Values(ChildCase{"nothing", There::Nothing, OpenResult::Missing, OpenResult::Made},
                      ChildCase{"folder", There::Folder, OpenResult::Opened, OpenResult::Opened},
                      ChildCase{"file", There::File, OpenResult::NotFolder, OpenResult::NotFolder},
                      ChildCase{"fifo", There::Fifo, OpenResult::NotFolder, OpenResult::NotFolder},
                      ChildCase{"link_to_folder", There::LinkToFolder, OpenResult::Link, OpenResult::Link},
                      ChildCase{"dangling_link", There::DanglingLink, OpenResult::Link, OpenResult::Link}),
    [](const auto& info) { return std::string(info.param.name); });

struct LinkCase {
    const char* name;
    There there;
    platform::Existing existing;
    LinkResult result;
};

class HeldFolderLinkTest : public ::testing::TestWithParam<LinkCase> {};

// Keep makes a link only where nothing is; Replace puts it over anything but a folder.
// Either way no hidden name is left behind.
TEST_P(HeldFolderLinkTest, MakesALinkKeepingOrReplacingWhatIsThere)
{
    TempDir folder;
    Prepare(folder, GetParam().there);
    // symlink_status looks at the link itself, so a dangling link counts as a link and not as
    // missing. Where nothing is there it gives not_found and does not throw.
    const auto before = fs::symlink_status(folder / "name").type();
    const HeldFolder held = Hold(folder);
    // The target is stored as plain text: it may hold ".." and a slash, which the link's own name
    // may not.
    EXPECT_EQ(held.MakeSymbolicLink("name", "../target:1", GetParam().existing), GetParam().result);
    if (GetParam().result == LinkResult::Made) {
        ASSERT_TRUE(fs::is_symlink(fs::symlink_status(folder / "name")));
        EXPECT_EQ(fs::read_symlink(folder / "name").string(), "../target:1");
    } else {
        EXPECT_EQ(fs::symlink_status(folder / "name").type(), before);
    }
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder.Path()))
        names.push_back(entry.path().filename().string());
    // directory_iterator has no fixed order, hence the sort. It also lists names that begin with a
    // dot, so a temporary name left behind would show as a third entry.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"elsewhere", "name"}));
}

using platform::Existing;
// Keep gives Exists for a dangling link too, so what counts is the link and not its absent target.
// Replace over a folder is Failed and not Exists, and the folder stays.
INSTANTIATE_TEST_SUITE_P(
    WhatIsThere, HeldFolderLinkTest,
    ::testing::Values(LinkCase{"nothing_keep", There::Nothing, Existing::Keep, LinkResult::Made},
                      LinkCase{"nothing_replace", There::Nothing, Existing::Replace, LinkResult::Made},
                      LinkCase{"file_keep", There::File, Existing::Keep, LinkResult::Exists},
                      LinkCase{"file_replace", There::File, Existing::Replace, LinkResult::Made},
                      LinkCase{"link_keep", There::DanglingLink, Existing::Keep, LinkResult::Exists},
                      LinkCase{"link_replace", There::DanglingLink, Existing::Replace, LinkResult::Made},
                      LinkCase{"folder_keep", There::Folder, Existing::Keep, LinkResult::Exists},
                      LinkCase{"folder_replace", There::Folder, Existing::Replace, LinkResult::Failed}),
    [](const auto& info) { return std::string(info.param.name); });

class HeldFolderNameTest : public ::testing::TestWithParam<std::string> {};

// A held folder takes one part of a path, never a way out of it or further down.
TEST_P(HeldFolderNameTest, RefusesAnythingButOnePart)
{
    TempDir folder;
    // With "sub" in place, "sub/x" is a path where something could be made, so its refusal comes
    // from the name and not from a missing parent.
    fs::create_directory(folder / "sub");
    const HeldFolder held = Hold(folder);
    HeldFolder child;
    const std::string& name = GetParam();
    EXPECT_FALSE(platform::IsOnePart(name));
    EXPECT_EQ(held.OpenChild(name, child), OpenResult::Failed);
    EXPECT_EQ(held.MakeChild(name, 0755, child), OpenResult::Failed);
    EXPECT_EQ(held.MakeSymbolicLink(name, "x", Existing::Replace), LinkResult::Failed);
    EXPECT_FALSE(held.IdentityAt(name));
    ReplacementFile file;
    EXPECT_FALSE(file.Create(held, name, 0644));
    // Neither of the refused calls may leave child open.
    EXPECT_FALSE(child.IsOpen());
}

// The length 3 is given because a plain literal would end at the zero byte and become the valid
// name "a". Rows are named by index, as these strings cannot be part of a test's name.
INSTANTIATE_TEST_SUITE_P(Names, HeldFolderNameTest,
                         ::testing::Values("", ".", "..", "sub/x", "/", std::string("a\0b", 3)),
                         [](const auto& info) { return "row" + std::to_string(info.index); });

// Names that Windows cannot hold are ordinary names here.
TEST(HeldFolder, TakesNamesWithAColon)
{
    TempDir folder;
    const HeldFolder held = Hold(folder);
    HeldFolder child;
    ASSERT_EQ(held.MakeChild("12:30", 0755, child), OpenResult::Made);
    ReplacementFile file;
    // Created in child and not in held, so that a colon is met both in the folder's name and in
    // the file's.
    ASSERT_TRUE(file.Create(child, "cur:2,S", 0644));
    ASSERT_TRUE(file.Write("mail", 4));
    ASSERT_EQ(file.Commit(Existing::Keep), ReplacementFile::CommitResult::Committed);
    EXPECT_EQ(ReadFile(folder / "12:30/cur:2,S"), "mail");
}

TEST(HeldFolder, ChosenFolderIsFollowedThroughALinkButMustBeAFolder)
{
    TempDir folder;
    fs::create_directory(folder / "real");
    fs::create_directory_symlink(folder / "real", folder / "named");
    WriteFile(folder / "file", "x");
    HeldFolder held;
    ASSERT_EQ(HeldFolder::OpenChosen(folder / "named", held), OpenResult::Opened);
    // The link was followed: the identity is that of "real", which a second hold of the parent
    // looks up by name.
    EXPECT_EQ(held.Identity(), Hold(folder).IdentityAt("real"));
    EXPECT_EQ(HeldFolder::OpenChosen(folder / "file", held), OpenResult::NotFolder);
    EXPECT_EQ(HeldFolder::OpenChosen(folder / "absent", held), OpenResult::Missing);
    // held was open after the first call, so a failed OpenChosen must not leave the earlier folder
    // in it.
    EXPECT_FALSE(held.IsOpen());
}

// Bits are given exactly, read, write and execute only; the umask is what the caller
// takes off, and it is read without being changed.
TEST(HeldFolder, BitsAreExactAndTheUmaskIsReadUnchanged)
{
    TempDir folder;
    const ScopedUmask mask(027);
    EXPECT_EQ(platform::ProcessUmask(), std::optional<platform::Permissions>(027));
    // The umask system call can read the mask only by setting a new one. A second equal answer
    // shows that the first reading put the old mask back.
    EXPECT_EQ(platform::ProcessUmask(), std::optional<platform::Permissions>(027));
    const HeldFolder held = Hold(folder);
    HeldFolder child;
    ASSERT_EQ(held.MakeChild("made", 0777, child), OpenResult::Made);
    // The umask applies to a new folder: 0777 without 027 is 0750.
    EXPECT_EQ(ModeOf(folder / "made"), 0750u);
    // SetPermissions does not apply the umask, but it drops the set-id and sticky bits: 07777
    // becomes 0777 and not 0750.
    ASSERT_TRUE(child.SetPermissions(07777));
    EXPECT_EQ(ModeOf(folder / "made"), 0777u);
    // Here the caller takes the umask off itself: 0705 without 027 is 0700.
    ASSERT_TRUE(child.SetPermissions(0705 & ~*platform::ProcessUmask()));
    EXPECT_EQ(ModeOf(folder / "made"), 0700u);
}

class StoredTimeTest : public ::testing::TestWithParam<std::int64_t> {};

// Signed 64-bit seconds, before 1970 and after 2038, come back from the file system as
// they were given, for a folder and for a placed file.
TEST_P(StoredTimeTest, RoundTripsOnTheFileSystem)
{
    TempDir folder;
    const HeldFolder held = Hold(folder);
    HeldFolder child;
    ASSERT_EQ(held.MakeChild("folder", 0755, child), OpenResult::Made);
    // The file below goes into held and not into child, because a new entry in child would change
    // the modification time set here.
    ASSERT_TRUE(child.SetModificationTime(GetParam()));
    ReplacementFile file;
    ASSERT_TRUE(file.Create(held, "file", 0644));
    // Set while the file has no name yet; Commit must carry the time over to the placed file.
    ASSERT_TRUE(file.SetTime(GetParam()));
    ASSERT_EQ(file.Commit(Existing::Replace), ReplacementFile::CommitResult::Committed);
    for (const char* name : {"folder", "file"}) {
        struct stat status;
        ASSERT_EQ(stat((folder / name).c_str(), &status), 0);
        EXPECT_EQ(static_cast<std::int64_t>(status.st_mtime), GetParam()) << name;
    }
}

// Zero and -1 are ordinary times here, though code often uses them for "not set" or "failed".
// 2147483648 is one more than a signed 32-bit number can hold.
INSTANTIATE_TEST_SUITE_P(Seconds, StoredTimeTest,
                         ::testing::Values(std::int64_t{-1262304000},  // 1930
                                           std::int64_t{-1}, std::int64_t{0},
                                           std::int64_t{2147483648},    // 2038, past 31 bits
                                           std::int64_t{4102444800}),   // 2100
                         [](const auto& info) { return "row" + std::to_string(info.index); });

}  // namespace
