// SPDX-License-Identifier: MIT
// Extraction of archives whose names are relative paths, assembled by hand: folders (also
// empty ones), empty files, links after the files, stored bits and times, names claimed
// once, and hostile paths, all kept inside the chosen folder.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/platform/stored_names.h"
#include "engine/run/capped_messages.h"
#include "tests/support/extraction_fixture.h"
#include "tests/support/file_mode.h"
#include "tests/support/tree_archive.h"

namespace {

using namespace extraction;

using Contents = std::map<std::string, std::string>;

// Builds small archives from lists of files, folders and links, extracts them and compares the
// tree on disk, the per-file reports, the messages and the refused items with what each case
// expects. OpenTree must come first, since it lays out and opens the archive that the extraction
// then reads. Table cases next prepare the disk with their own hook, so that the run meets files,
// folders or links that are already there. The later tests compute the expected tree beside the
// archive and also compare bits and times, which ExtractedTree leaves out.
class TreeExtractionTest : public ExtractorTest {
protected:
    void OpenTree(const tree::Archive& archive)
    {
        // The layout keeps the blocks and the index area apart until Image joins them. A test that
        // needs a damaged index does these same steps itself and edits the area in between.
        const tree::Layout layout = tree::LayOut(archive);
        Open(Image(layout.blocks, layout.area));
    }

    // Contents only, by path below the folder.
    Contents ExtractedTree() const
    {
        // Folders and links appear here as text too: "<dir>" for a folder and "-> " with the
        // target for a link. One map of strings can therefore show the kind of each item as well
        // as the content of files.
        Contents contents;
        for (const auto& [path, item] : tree::TreeOf(folder))
            contents[path] = item.content;
        return contents;
    }
};



struct TreeCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // characters that GoogleTest allows there, which rules out spaces and dashes.
    std::string name;
    tree::Archive archive;
    // One report for each file record, in the order of the index, also for files that are not
    // written. Folder and link records have no report here; when they are refused, only the
    // messages show it.
    std::vector<EntryReport> reports;
    // Compared in order, which differs from that of the reports. Files refused by their names come
    // first, the last of the index leading, then links and then folders, both in the order they
    // are stored.
    std::vector<RecordedMessage> messages;
    Contents contents;
    ExtractOptions options = ExtractOptions{};
    // Run on the working folder (holding the archive and the empty "out") before extracting.
    std::function<void(const fs::path& work)> before = nullptr;
    Contents outside = {};  // what the working folder holds besides the archive and "out"
};

// GoogleTest prints the parameter of a failing test through this operator. Without it the output
// would be a dump of the object's bytes.
std::ostream& operator<<(std::ostream& out, const TreeCase& row)
{
    return out << row.name;
}

const EntryOutcome Extracted = EntryOutcome::Extracted;

// Each archive lists its files, then its folders, then its links; the flat row adds a false to
// turn relative paths off. The rows about links show the order of claims: with the link t/l and
// the file t/l/x, the file is UnderLink and is not written, while the link itself is still made. A
// file beats a link or folder of its own name, and a link beats a folder.
std::vector<TreeCase> TreeCases()
{
    // With these options the file t/a on disk stays and is reported as Skipped, and a file in the
    // place of the link t/l stays too, both without a message. Names that are free on disk, such
    // as t/b and t/m, are still made.
    const ExtractOptions keep{true, false, {}};
    return {
        {"FoldersEmptyFoldersAndEmptyFiles",
         {{{"top/a.txt", "alpha", {}}, {"top/sub/b.txt", "beta", {}}, {"top/empty", "", {}}},
          {{"top", 0755, 0}, {"top/sub", 0755, 0}, {"top/void", 0755, 0}, {"top/void/deeper", 0755, 0}},
          {}},
         {{"top/a.txt", Extracted}, {"top/sub/b.txt", Extracted}, {"top/empty", Extracted}},
         {},
         {{"top", "<dir>"}, {"top/a.txt", "alpha"}, {"top/sub", "<dir>"}, {"top/sub/b.txt", "beta"},
          {"top/empty", ""}, {"top/void", "<dir>"}, {"top/void/deeper", "<dir>"}}},
        {"EmptyFoldersOnlyAreMade",
         {{}, {{"e", 0755, 0}, {"e/a", 0755, 0}, {"e/a/b", 0755, 0}, {"e/c", 0755, 0}}, {}},
         {},
         {},
         {{"e", "<dir>"}, {"e/a", "<dir>"}, {"e/a/b", "<dir>"}, {"e/c", "<dir>"}}},
        {"LinksAreMadeAfterTheFilesAndNeverFollowed",
         {{{"t/a.txt", "alpha", {}}},
          {},
          {{"t/to-a", "a.txt"}, {"t/away", "../../outside"}, {"t/nested/link", "/nowhere"}}},
         {{"t/a.txt", Extracted}},
         {},
         {{"t", "<dir>"}, {"t/a.txt", "alpha"}, {"t/to-a", "-> a.txt"},
          {"t/away", "-> ../../outside"}, {"t/nested", "<dir>"}, {"t/nested/link", "-> /nowhere"}}},
        {"LinkOfTheArchiveUsedAsAFolder",
         {{{"t/l/x", "through the link", {}}, {"t/y", "beside", {}}}, {}, {{"t/l", "../../outside"}}},
         {{"t/l/x", EntryOutcome::UnderLink}, {"t/y", Extracted}},
         {CannotExtract("t/l/x")},
         {{"t", "<dir>"}, {"t/y", "beside"}, {"t/l", "-> ../../outside"}},
         {},
         [](const fs::path& work) { fs::create_directory(work / "outside"); },
         {{"outside", "<dir>"}}},
        {"LinkToALinkUsedAsAFolder",
         {{{"t/m/x", "through two links", {}}}, {}, {{"t/l", "../../outside"}, {"t/m", "l"}}},
         {{"t/m/x", EntryOutcome::UnderLink}},
         {CannotExtract("t/m/x")},
         {{"t", "<dir>"}, {"t/l", "-> ../../outside"}, {"t/m", "-> l"}},
         {},
         [](const fs::path& work) { fs::create_directory(work / "outside"); },
         {{"outside", "<dir>"}}},
        {"FolderAndLinkOfOneNameKeepTheLink",
         {{{"t/d/x", "through the link", {}}}, {{"t/d", 0755, 0}}, {{"t/d", "../../outside"}}},
         {{"t/d/x", EntryOutcome::UnderLink}},
         {CannotExtract("t/d/x"), CannotExtract("t/d")},
         {{"t", "<dir>"}, {"t/d", "-> ../../outside"}},
         {},
         [](const fs::path& work) { fs::create_directory(work / "outside"); },
         {{"outside", "<dir>"}}},
        {"FileAndLinkOfOneNameKeepTheFileFirstInTheIndex",
         {{{"t/f", "the file", {}}, {"t/f/x", "under the file", {}}},
          {},
          {{"t/f", "elsewhere"}, {"t/g", "f"}}},
         {{"t/f", Extracted}, {"t/f/x", EntryOutcome::UnderFile}},
         {CannotExtract("t/f/x"), CannotExtract("t/f")},
         {{"t", "<dir>"}, {"t/f", "the file"}, {"t/g", "-> f"}}},
        {"LinkUnderAFileKeepsTheFileFirstInTheIndex",
         {{{"t/f", "the file", {}}, {"t/g", "beside", {}}},
          {},
          {{"t/f/l", "elsewhere"}, {"t/f/deeper/m", "elsewhere"}, {"t/h", "g"}}},
         {{"t/f", Extracted}, {"t/g", Extracted}},
         {CannotExtract("t/f/l"), CannotExtract("t/f/deeper/m")},
         {{"t", "<dir>"}, {"t/f", "the file"}, {"t/g", "beside"}, {"t/h", "-> g"}}},
        {"LinkOnDiskWhereAFolderIsNeeded",
         {{{"t/x", "through the link", {}}, {"u/y", "beside", {}}}, {}, {}},
         {{"t/x", EntryOutcome::NotWritten}, {"u/y", Extracted}},
         {CannotExtract("t/x")},
         {{"t", "-> ../outside"}, {"u", "<dir>"}, {"u/y", "beside"}},
         {},
         [](const fs::path& work) {
             // The target exists, so the link made next leads to a real folder and a write through
             // it could succeed. The refusal must come from finding a link at t, not from a target
             // that is missing.
             fs::create_directory(work / "outside");
             // The link's text is read from the folder that holds it, so "../outside" in "out"
             // means the folder made above. As the link is on disk and not in the archive, t/x is
             // NotWritten, not UnderLink.
             fs::create_directory_symlink("../outside", work / "out/t");
         },
         {{"outside", "<dir>"}}},
        {"FileOnDiskWhereAFolderIsNeeded",
         {{{"t/x", "under a file", {}}}, {}, {}},
         {{"t/x", EntryOutcome::NotWritten}},
         {CannotExtract("t/x")},
         {{"t", "a file"}},
         {},
         [](const fs::path& work) { WriteFile((work / "out/t").string(), "a file"); }},
        {"SameNameTwiceLeavesTheFirstOfTheIndex",
         {{{"d/x", "first", {}}, {"d/y", "other", {}}, {"d/x", "second", {}}}, {}, {}},
         {{"d/x", Extracted}, {"d/y", Extracted}, {"d/x", EntryOutcome::NameTaken}},
         {CannotExtract("d/x")},
         {{"d", "<dir>"}, {"d/x", "first"}, {"d/y", "other"}}},
        {"FileAndFolderOfOneName",
         {{{"a", "file first", {}}, {"a/x", "needs a folder a", {}}, {"b/x", "folder first", {}},
           {"b", "file after", {}}},
          {{"a", 0755, 0}},
          {{"b/x", "taken"}}},
         {{"a", Extracted}, {"a/x", EntryOutcome::UnderFile}, {"b/x", Extracted},
          {"b", EntryOutcome::NameTaken}},
         {CannotExtract("b"), CannotExtract("a/x"), CannotExtract("b/x"), CannotExtract("a")},
         {{"a", "file first"}, {"b", "<dir>"}, {"b/x", "folder first"}}},
        {"HostilePathsAreRefused",
         {{{"../x", "up", {}}, {"/abs", "absolute", {}}, {"a//b", "empty part", {}},
           {"a/./b", "dot part", {}}, {"a/../../b", "up again", {}}, {"c\x01" "d", "control", {}},
           {"tab\tin/name", "tab", {}}, {"back\\slash", "backslash", {}}, {"fine", "kept", {}}},
          {{"../up", 0755, 0}, {"/abs", 0755, 0}},
          {{"../l", "x"}, {"q/./l", "x"}}},
         {{"../x", EntryOutcome::Damaged}, {"/abs", EntryOutcome::Damaged},
          {"a//b", EntryOutcome::Damaged}, {"a/./b", EntryOutcome::Damaged},
          {"a/../../b", EntryOutcome::Damaged}, {"c\x01" "d", EntryOutcome::Damaged},
          {"tab", EntryOutcome::Damaged}, {"back\\slash", EntryOutcome::Damaged},
          {"fine", Extracted}},
         {CannotExtract("back\\slash"), CannotExtract("tab"), CannotExtract("c\x01" "d"),
          CannotExtract("a/../../b"), CannotExtract("a/./b"), CannotExtract("a//b"),
          CannotExtract("/abs"), CannotExtract("../x"), CannotExtract("../l"),
          CannotExtract("q/./l"), CannotExtract("../up"), CannotExtract("/abs")},
         {{"fine", "kept"}}},
        {"HostileLastPartsBesideGoodNamesOfOneFolder",
         {{{"d/ok", "kept", {}}, {"d/..", "up", {}}, {"d/.", "dot", {}}, {"d/b\\c", "backslash", {}},
           {"d/c\x01" "d", "control", {}}, {"d/fine", "kept too", {}}, {"x", "top", {}},
           {"/y", "absolute after a top name", {}}},
          {},
          {}},
         {{"d/ok", Extracted}, {"d/..", EntryOutcome::Damaged}, {"d/.", EntryOutcome::Damaged},
          {"d/b\\c", EntryOutcome::Damaged}, {"d/c\x01" "d", EntryOutcome::Damaged},
          {"d/fine", Extracted}, {"x", Extracted}, {"/y", EntryOutcome::Damaged}},
         {CannotExtract("/y"), CannotExtract("d/c\x01" "d"), CannotExtract("d/b\\c"),
          CannotExtract("d/."), CannotExtract("d/..")},
         {{"d", "<dir>"}, {"d/fine", "kept too"}, {"d/ok", "kept"}, {"x", "top"}}},
        {"FlatArchiveCutsNamesAndRefusesControlCharacters",
         {{{"/home/user/a.txt", "alpha", {}}, {"x/c\x01" "d", "control", {}},
           {"y/a.txt", "same cut name", {}}},
          {},
          {},
          false},
         {{"a.txt", Extracted}, {"c\x01" "d", EntryOutcome::Damaged},
          {"a.txt", EntryOutcome::NameTaken}},
         {CannotExtract("a.txt"), CannotExtract("c\x01" "d")},
         {{"a.txt", "alpha"}}},
        {"KeptExistingFilesAndLinks",
         {{{"t/a", "new", {}}, {"t/b", "new", {}}}, {}, {{"t/l", "b"}, {"t/m", "a"}}},
         {{"t/a", EntryOutcome::Skipped}, {"t/b", Extracted}},
         {},
         {{"t", "<dir>"}, {"t/a", "mine"}, {"t/b", "new"}, {"t/l", "mine too"}, {"t/m", "-> a"}},
         keep,
         [](const fs::path& work) {
             // The folder has to be there before the two files can be written into it. Only t/a
             // and t/l are prepared; t/b and t/m stay free, so the row shows kept and new items
             // side by side.
             fs::create_directory(work / "out/t");
             WriteFile((work / "out/t/a").string(), "mine");
             WriteFile((work / "out/t/l").string(), "mine too");
         }},
        {"ReplacedFilesAndLinks",
         {{{"t/a", "new", {}}}, {}, {{"t/l", "a"}}},
         {{"t/a", Extracted}},
         {},
         {{"t", "<dir>"}, {"t/a", "new"}, {"t/l", "-> a"}},
         {},
         [](const fs::path& work) {
             // The disk starts as in the row before, but the default options apply: the file t/a
             // gets the new content, and the plain file t/l gives way to a link.
             fs::create_directory(work / "out/t");
             WriteFile((work / "out/t/a").string(), "mine");
             WriteFile((work / "out/t/l").string(), "mine too");
         }},
    };
}

// The base fixture is already a GoogleTest test class, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class TreeCaseTest : public TreeExtractionTest,
                     public ::testing::WithParamInterface<TreeCase> {};

TEST_P(TreeCaseTest, GivesItsTreeReportsAndMessages)
{
    const TreeCase& row = GetParam();
    OpenTree(row.archive);
    // Runs after the archive is opened and before anything is extracted, so what it puts on disk
    // is met by the extraction itself.
    if (row.before)
        row.before(work.Path());

    std::vector<EntryReport> reports;
    // The result is 0 for each row, also where files are damaged or refused. Such entries show in
    // the reports and messages and do not make the run fail.
    EXPECT_EQ(Extract(row.options, reports), 0);
    EXPECT_EQ(reports, row.reports);
    EXPECT_EQ(recorder.messages, row.messages);
    EXPECT_EQ(ExtractedTree(), row.contents);
    // A copy, since the row is const. With the archive and "out" added it must account for each
    // name in the working folder, so an item that lands beside "out" makes the comparison fail.
    Contents around = row.outside;
    around["archive"] = ReadFile(archivePath);
    around["out"] = "<dir>";
    EXPECT_EQ(FolderContent(work.Path()), around);
    ExpectNoTemporaryFile();
}

INSTANTIATE_TEST_SUITE_P(Extractor, TreeCaseTest, ::testing::ValuesIn(TreeCases()),
                         [](const ::testing::TestParamInfo<TreeCase>& info) {
                             return info.param.name;
                         });

// The folder and link records that are not made come back in the run's result, each with
// why, the links first, whether the run writes or only checks.

struct RefusedItemsCase {
    std::string name;
    tree::Archive archive;
    // Links come before folders, each kind in the order it is stored. The flag in each item is
    // true for a link and false for a folder, which tells apart records of one name.
    std::vector<Refused> refused;
};

std::ostream& operator<<(std::ostream& out, const RefusedItemsCase& row)
{
    return out << row.name;
}


// In these rows the index alone decides the refusals, so no row needs a disk set up for it. In
// LinkUnderAFile, f is a file and f/l is refused, but f2 is only the folder of the file f2/x, so
// f2/l is made and not listed.
std::vector<RefusedItemsCase> RefusedItemsCases()
{
    return {
        {"NoneRefused", {{{"t/a", "a", {}}}, {{"t", 0755, 0}}, {{"t/l", "a"}}}, {}},
        {"UnsafeNames",
         {{{"fine", "kept", {}}}, {{"../up", 0755, 0}, {"/abs", 0755, 0}}, {{"../l", "x"}, {"/m", "x"}}},
         {{"../l", true, ItemRefusal::UnsafeName}, {"/m", true, ItemRefusal::UnsafeName},
          {"../up", false, ItemRefusal::UnsafeName}, {"/abs", false, ItemRefusal::UnsafeName}}},
        {"SecondLinkOfOneName",
         {{{"fine", "kept", {}}}, {}, {{"l", "first"}, {"l", "second"}}},
         {{"l", true, ItemRefusal::NameTaken}}},
        {"LinkAndFolderUnderALink",
         {{{"fine", "kept", {}}}, {{"l/d", 0755, 0}}, {{"l", "elsewhere"}, {"l/m", "x"}}},
         {{"l/m", true, ItemRefusal::UnderLink}, {"l/d", false, ItemRefusal::UnderLink}}},
        {"FolderOfALinksName",
         {{{"fine", "kept", {}}}, {{"l", 0755, 0}}, {{"l", "elsewhere"}}},
         {{"l", false, ItemRefusal::NameTaken}}},
        {"FolderUnderAFile",
         {{{"f", "file", {}}}, {{"f/d", 0755, 0}}, {}},
         {{"f/d", false, ItemRefusal::UnderFile}}},
        {"LinkOfAFilesName",
         {{{"f", "file", {}}}, {}, {{"a", "x"}, {"f", "x"}}},
         {{"f", true, ItemRefusal::NameTaken}}},
        {"LinkUnderAFile",
         {{{"f", "file", {}}, {"f2/x", "file", {}}}, {}, {{"f/l", "x"}, {"f2/l", "x"}}},
         {{"f/l", true, ItemRefusal::UnderFile}}},
        // Made as stored, the target would end at its NUL and point elsewhere. The link
        // claims no name: the file of its name comes out, and a link after it is made.
        {"LinkWhoseTargetHoldsANul",
         {{{"z", "file", {}}}, {}, {{"z", std::string("safe\0/../../up", 15)}, {"m", "z"}}},
         {{"z", true, ItemRefusal::TargetHoldsNul}}},
    };
}

// The parameter pairs a row with whether files are written, and both values must give the same
// list of refused items.
class RefusedItemsTest : public TreeExtractionTest,
                         public ::testing::WithParamInterface<std::tuple<RefusedItemsCase, bool>> {};

TEST_P(RefusedItemsTest, NamesEachRecordNotMadeWithWhy)
{
    const auto& [row, writeFiles] = GetParam();
    OpenTree(row.archive);
    ExtractOptions options;
    options.writeFiles = writeFiles;
    // Calls the engine directly, because the refused items are in the result it returns and not in
    // the reports that the other tests compare.
    const ExtractResult result = engine->Extract(folder, Password, &progress, options);
    // Refused folders and links leave the status at Done, so a caller that wants to know about
    // them must look at the list.
    EXPECT_EQ(result.status, ExtractStatus::Done);
    EXPECT_EQ(RefusedOf(result), row.refused);
    // Nothing lands outside the chosen folder.
    EXPECT_EQ(FolderContent(work.Path()).size(), 2u);
}

// Combine runs each row with false and with true, so the nine rows make eighteen tests.
INSTANTIATE_TEST_SUITE_P(
    Extractor, RefusedItemsTest,
    ::testing::Combine(::testing::ValuesIn(RefusedItemsCases()), ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<RefusedItemsCase, bool>>& info) {
        // The suffix keeps the two runs of a row apart, as in UnsafeNames_Writing and
        // UnsafeNames_Testing. Without it both would have the same name, which GoogleTest does not
        // accept.
        return std::get<0>(info.param).name + (std::get<1>(info.param) ? "_Writing" : "_Testing");
    });

// A folder or link record that the disk refuses when it is made (not refused before the
// run) comes back in the run's result with why: something else than a folder at its place
// or on its way, or the system's reason.
struct FailingItemsCase {
    std::string name;
    tree::Archive archive;
    ExtractOptions options;
    // Gets the chosen folder, not the working folder that the hook of TreeCase gets. It is called
    // without a check, so each row must set it: calling an empty std::function throws.
    std::function<void(const fs::path& folder)> before;
    std::vector<Refused> refused;
    std::vector<RecordedMessage> messages;
};

std::ostream& operator<<(std::ostream& out, const FailingItemsCase& row)
{
    return out << row.name;
}

// The names in these archives do not clash with each other, so the records pass the checks made on
// the index and fail only when the disk is reached. Blocked means that something other than a
// folder is in the way; NotMade means that the system refused.
std::vector<FailingItemsCase> FailingItemsCases()
{
    return {
        {"LinkOverTheUsersFolder",
         {{{"t/a", "a", {}}}, {}, {{"t/l", "a"}}},
         {true, true, {}},
         [](const fs::path& folder) {
             fs::create_directories(folder / "t/l");
             // The file keeps the folder from being removed as an empty one to make room for the
             // link, so the link t/l cannot be made.
             WriteFile(folder / "t/l/mine", "mine");
         },
         {{"t/l", true, ItemRefusal::NotMade}},
         {CannotExtract("t/l")}},
        {"FolderWhereTheUserHasAFile",
         {{{"t/a", "a", {}}}, {{"t/d", 0755, 0}}, {}},
         {true, false, {}},
         [](const fs::path& folder) {
             fs::create_directories(folder / "t");
             // This row keeps existing files, but a file where the folder t/d belongs is still
             // reported and named in a message. It is not passed over in silence like a file kept
             // in the place of a file or link.
             WriteFile(folder / "t/d", "mine");
         },
         {{"t/d", false, ItemRefusal::Blocked}},
         {CannotExtract("t/d")}},
        {"FolderBelowTheUsersLink",
         {{{"t/a", "a", {}}}, {{"t/x/d", 0755, 0}}, {{"t/l", "a"}}},
         {true, true, {}},
         [](const fs::path& folder) {
             fs::create_directories(folder / "t");
             // The target is read from t, so t/x leads to t/a, which does not exist yet and later
             // becomes a file. The archive has no record for t/x, so the folder t/x/d is Blocked
             // on disk and not UnderLink.
             fs::create_directory_symlink("a", folder / "t/x");
         },
         {{"t/x/d", false, ItemRefusal::Blocked}},
         {CannotExtract("t/x/d")}},
    };
}

class FailingItemsTest : public TreeExtractionTest,
                         public ::testing::WithParamInterface<FailingItemsCase> {};

TEST_P(FailingItemsTest, NamesEachRecordThatFailedWithWhy)
{
    const FailingItemsCase& row = GetParam();
    OpenTree(row.archive);
    row.before(folder);
    const ExtractResult result = engine->Extract(folder, Password, &progress, row.options);
    EXPECT_EQ(result.status, ExtractStatus::Done);
    EXPECT_EQ(RefusedOf(result), row.refused);
    // The system's reason is filled in exactly when the refusal is NotMade. A Blocked item must
    // leave it empty, since there the kind of refusal already says why.
    for (const RefusedItem& item : result.refusedItems)
        EXPECT_EQ(item.systemReason.empty(), item.reason != ItemRefusal::NotMade) << item.name;
    EXPECT_EQ(recorder.messages, row.messages);
    // Stops the test before entries[0] is read from an empty list.
    ASSERT_FALSE(result.entries.empty());
    // Each row's first file is t/a, and it must come out although a folder or link of the same
    // archive fails.
    EXPECT_EQ(result.entries[0].outcome, EntryOutcome::Extracted);
}

INSTANTIATE_TEST_SUITE_P(Extractor, FailingItemsTest, ::testing::ValuesIn(FailingItemsCases()),
                         [](const ::testing::TestParamInfo<FailingItemsCase>& info) {
                             return info.param.name;
                         });

// Files and folders get their stored bits (rwx only) less the umask, or 0666 less the
// umask where none are stored, and their stored times, before 1970 and after 2038 too.
TEST_F(TreeExtractionTest, BitsAndTimesAreKept)
{
    // This mask takes write from the group and everything from others, so the stored and expected
    // bits differ: 0755 becomes 0750, 0555 becomes 0550 and 0444 becomes 0440. For 04777 the
    // set-id bit is dropped as well, which leaves 0750.
    const ScopedUmask mask(027);
    // Twenty years of 365 days before 1970, which is -630720000 seconds and falls in January 1950.
    const std::int64_t before1970 = -86400LL * 365 * 20;
    // Needs more than 32 bits: cut to 32 bits it would be 17, so a time narrowed anywhere on the
    // way shows up at once.
    const std::int64_t after2038 = (std::int64_t{1} << 33) + 17;
    // The folder t/ro is stored without write permission but holds two files. Its bits can only be
    // set once they are in place, or an ordinary user could not create them.
    OpenTree({{{"t/script", "#!/bin/sh\n", format::EntryAttributes{0755, before1970}},
               {"t/set-id", "x", format::EntryAttributes{04777, after2038}},
               {"t/ro/secret", "y", format::EntryAttributes{0600, 1000000000}},
               {"t/ro/empty", "", format::EntryAttributes{0444, 86400}}},
              {{"t", 0750, after2038}, {"t/ro", 0555, before1970}, {"t/void", 0700, 42}},
              {}});

    EXPECT_EQ(Extract(), 0);
    EXPECT_TRUE(recorder.messages.empty());
    const tree::Tree expected{
        {"t", {"<dir>", 0750, after2038}},
        {"t/script", {"#!/bin/sh\n", 0750, before1970}},
        {"t/set-id", {"x", 0750, after2038}},
        {"t/ro", {"<dir>", 0550, before1970}},
        {"t/ro/secret", {"y", 0600, 1000000000}},
        {"t/ro/empty", {"", 0440, 86400}},
        {"t/void", {"<dir>", 0700, 42}},
    };
    EXPECT_EQ(tree::TreeOf(folder), expected);
    // Gives the owner write permission again, because an ordinary user cannot delete the files in
    // a read-only folder when the scratch folder is cleared. The checks above do not end the test
    // when they fail, so this line is still reached.
    fs::permissions(fs::path(folder) / "t/ro", fs::perms::owner_all);
}

// Folders that nothing is made in are made when the folders are finished: empty ones,
// nested too, and folders whose only entry is damaged (it claims a size its block cannot
// inflate to), finished on several workers beside their parent. Every folder keeps its
// time, the parent too, though making a folder changes its parent's.
TEST_F(TreeExtractionTest, FoldersMadeByFinishingLeaveTheirParentsTheirTimes)
{
    const ScopedUmask mask(022);
    tree::Archive archive;
    archive.files.push_back({"t/f", "file", format::EntryAttributes{0644, 10}});
    // Making t/e1/e2 changes the time of t/e1, and making t/e1 changes that of t. The times 100
    // and 200 hold only if each is set after the last change inside its folder.
    archive.folders = {{"t", 0755, 100}, {"t/e1", 0755, 200}, {"t/e1/e2", 0700, 300}};
    tree::Tree expected{{"t", {"<dir>", 0755, 100}},
                        {"t/f", {"file", 0644, 10}},
                        {"t/e1", {"<dir>", 0755, 200}},
                        {"t/e1/e2", {"<dir>", 0700, 300}}};
    std::vector<RecordedMessage> messages;
    // Beside folders with a file each, enough for several finishers, as many as the
    // messages' cap lets be named.
    for (int i = 0; i < 60; ++i) {
        const std::string full = "t/full" + std::to_string(100 + i);
        archive.files.push_back({full + "/x", "z", format::EntryAttributes{0644, 30}});
        // Each folder has a time of its own, 2000 to 2059 here and from 1000 on for the folders
        // below, so a time set on the wrong folder is seen.
        archive.folders.push_back({full, 0755, 2000 + i});
        expected[full] = {"<dir>", 0755, 2000 + i};
        expected[full + "/x"] = {"z", 0644, 30};
    }
    // With exactly as many damaged entries as the limit, each one can still be expected by name in
    // the messages.
    constexpr int Gone = CappedMessages::Limit;
    for (int i = 0; i < Gone; ++i) {
        const std::string gone = "t/gone" + std::to_string(100 + i);
        archive.files.push_back({gone + "/x", "y", format::EntryAttributes{0644, 20}});
        archive.folders.push_back({gone, 0750, 1000 + i});
        // The folder is expected but not its file x: the damaged entry is not written, yet the
        // folder's own record still has it made with its bits and time.
        expected[gone] = {"<dir>", 0750, 1000 + i};
        // Damaged entries are named last of the index first, as the plan finds them.
        messages.insert(messages.begin(), CannotExtract(gone + "/x"));
    }
    tree::Layout layout = tree::LayOut(archive);
    for (int i = 0; i < Gone; ++i) {
        // The index line of the file starts with its path, a tab, the size 1 of its content "y"
        // and a bar. The slash and the tab make the match exact for one file.
        const std::string line = "t/gone" + std::to_string(100 + i) + "/x\t1|";
        const std::size_t at = layout.area.find(line);
        // Must stop the test here. With npos the sum below would wrap round to a small position,
        // and some other character of the index would be replaced.
        ASSERT_NE(at, std::string::npos);
        // The last two characters of the searched text are the 1 and the bar, so minus 2 lands on
        // the size. One digit becomes nine, which moves all later text, so each round searches
        // again.
        layout.area.replace(at + line.size() - 2, 1, "999999999");
    }
    Open(Image(layout.blocks, layout.area));
    engine->SetWorkerCount(8);

    EXPECT_EQ(Extract(), 0);
    EXPECT_EQ(recorder.messages, messages);
    EXPECT_EQ(tree::TreeOf(folder), expected);
}

TEST_F(TreeExtractionTest, FilesWithoutStoredBitsGetTheModeOfANewFile)
{
    // A file without stored bits starts from 0666, and less 022 that is 0644.
    const ScopedUmask mask(022);
    OpenTree({{{"t/plain", "x", {}}}, {}, {}});

    EXPECT_EQ(Extract(), 0);
    EXPECT_EQ(ModeOf(folder + "/t/plain"), 0644u);
}

TEST_F(TreeExtractionTest, ListGivesKindsBitsTimesAndTargets)
{
    OpenTree({{{"t/a", "alpha", format::EntryAttributes{0640, -5}}, {"t/empty", "", {}}},
              {{"t", 0755, 7}},
              {{"t/l", "a"}}});

    std::vector<EntryInfo> entries;
    ASSERT_EQ(engine->ListEntries(entries), 0);
    // Two files, one folder and one link. The test stops here if the count differs, since the
    // lines below read fixed positions: files first, then folders, then links.
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].name, "t/a");
    EXPECT_EQ(entries[0].kind, EntryInfo::Kind::File);
    EXPECT_EQ(entries[0].bits, std::optional<std::uint16_t>(0640));
    // A time before 1970 is a real value, so it must come back as -5 and not as a time that is
    // missing.
    EXPECT_EQ(entries[0].time, std::optional<std::int64_t>(-5));
    EXPECT_EQ(entries[1].name, "t/empty");
    EXPECT_TRUE(entries[1].usable);
    EXPECT_EQ(entries[1].size, 0);
    // An empty file still has a compressed block, so its stored size is that of compressed empty
    // text although its size is 0.
    EXPECT_EQ(entries[1].storedSize, static_cast<std::int64_t>(CompressLevel4("").size()));
    EXPECT_EQ(entries[1].bits, std::optional<std::uint16_t>(0));  // a run covers every entry
    EXPECT_EQ(entries[2].name, "t");
    EXPECT_EQ(entries[2].kind, EntryInfo::Kind::Folder);
    EXPECT_EQ(entries[2].bits, std::optional<std::uint16_t>(0755));
    EXPECT_EQ(entries[2].time, std::optional<std::int64_t>(7));
    EXPECT_EQ(entries[3].name, "t/l");
    EXPECT_EQ(entries[3].kind, EntryInfo::Kind::Link);
    EXPECT_EQ(entries[3].linkTarget, "a");
}

// A tree of 4,000 files in 100 folders, in an index block: the same bytes, bits, times,
// reports and messages on one, two and eight workers.
TEST_F(TreeExtractionTest, LargeTreeIsTheSameOnAnyNumberOfWorkers)
{
    // None of the bits used below include write for group or others, so this mask changes nothing
    // and the expected tree can take the stored bits as they are.
    const ScopedUmask mask(022);
    tree::Archive archive;
    const platform::Permissions modes[] = {0644, 0600, 0755, 0640};
    for (int folderNumber = 0; folderNumber < 100; ++folderNumber) {
        const std::string folderPath = "tree/f" + std::to_string(folderNumber);
        archive.folders.push_back({folderPath, 0755, 1000000 + folderNumber});
        for (int file = 0; file < 40; ++file) {
            // Numbers the files from 0 to 3999 over all folders. Content, bits and time all follow
            // from it, so files that are swapped between workers differ from what is expected.
            const int n = folderNumber * 40 + file;
            archive.files.push_back(
                {folderPath + "/file" + std::to_string(file),
                 n % 97 == 0 ? std::string() : TextLike(1 + n % 50) + std::to_string(n),
                 format::EntryAttributes{static_cast<std::uint16_t>(modes[n % 4]),
                                         1500000000 + n * 1000LL}});
        }
    }
    // Put in front once the others are there, so the parent's record precedes its children's. Its
    // time -1 is one second before 1970, a valid time that must not be taken for an error.
    archive.folders.insert(archive.folders.begin(), {"tree", 0700, -1});
    // The same path as file 127 (3 * 40 + 7), added last, so the earlier record owns the name and
    // this one is refused.
    archive.files.push_back({"tree/f3/file7", "a duplicate", {}});
    tree::Tree expected{{"tree", {"<dir>", 0700, -1}}};
    for (const format::FolderRecord& record : archive.folders)
        expected[record.path] = {"<dir>", static_cast<mode_t>(record.bits), record.time};
    // Stops before the last record, the duplicate. It has no attributes to read, and its content
    // would replace that of the file which is really written.
    for (std::size_t i = 0; i + 1 < archive.files.size(); ++i) {
        const tree::File& file = archive.files[i];
        expected[file.path] = {file.content, static_cast<mode_t>(file.attributes->bits),
                               file.attributes->time};
    }
    OpenTree(archive);

    std::vector<std::vector<EntryReport>> reports;
    for (unsigned workers : {1u, 2u, 8u}) {
        // Each worker count gets its own empty folder, recorders and engine, so no run finds files
        // or messages of the one before.
        const std::string into = scratch / ("into" + std::to_string(workers));
        fs::create_directory(into);
        MessageRecorder messages;
        ProgressRecorder steps;
        ArchiveEngine runner(messages, archivePath);
        // The index is read before the extraction, and the test ends here if that fails, as the
        // checks that follow would mean nothing.
        ASSERT_EQ(runner.ProbeIndex(), 0);
        runner.SetWorkerCount(workers);
        reports.emplace_back();
        EXPECT_EQ(runner.ExtractArchive(into, Password, &steps, ExtractOptions{}, reports.back()), 0);
        EXPECT_EQ(messages.messages, std::vector<RecordedMessage>{CannotExtract("tree/f3/file7")})
            << workers;
        // One step for each file written: 4001 records less the duplicate. The 101 folders add
        // none.
        EXPECT_EQ(steps.steps, 4000) << workers;
        // Compares with == inside EXPECT_TRUE, so a failure prints the worker count and not two
        // trees of 4,101 items.
        EXPECT_TRUE(tree::TreeOf(into) == expected) << workers << " workers";
    }
    // The duplicate still has a report, the last one, so there is one more report than there are
    // steps.
    EXPECT_EQ(reports[0].size(), 4001u);
    EXPECT_EQ(reports[0].back(), (EntryReport{"tree/f3/file7", EntryOutcome::NameTaken}));
    // The run on one worker is the measure for the other two, so the order of the reports must not
    // depend on which worker finishes first.
    EXPECT_EQ(reports[1], reports[0]);
    EXPECT_EQ(reports[2], reports[0]);
}

}  // namespace
