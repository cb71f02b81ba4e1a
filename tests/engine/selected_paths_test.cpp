// SPDX-License-Identifier: MIT
// A run asked for some stored paths (ExtractOptions::paths) takes out what they name, each
// with everything below it by whole parts, and the folders on the way with their stored
// bits; the rest is NotAsked and its blocks are never read: each row damages the block of
// an entry it does not ask for, and the run still ends whole. A path that names nothing is
// reported, and the rest goes on.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/extract/split_entry.h"
#include "engine/format/archive_format.h"
#include "engine/platform/file_permissions.h"
#include "tests/support/extraction_fixture.h"
#include "tests/support/writer_run.h"

namespace {

using namespace extraction;

// The stored tree: top/ (bits 0750) with files, a folder and a folder's name that another
// begins (sub, subway.txt), a link, an empty folder and a file of several pieces.
const std::vector<Entry> TreeFiles{
    {"top/a.txt", TextLike(20)},
    {"top/sub/b.txt", TextLike(30)},
    {"top/sub/deep/c.txt", TextLike(40)},
    {"top/subway.txt", TextLike(50)},
    {"top/big.bin", RandomBytes(3 * format::PieceSize + 777, 11)},
};

struct SelectionRow {
    const char* name;
    std::vector<std::string> paths;
    bool sealed;
    // What lies in the folder afterwards, below it ("d " for a folder, "l " for a link).
    std::set<std::string> made;
    std::vector<std::string> unmatched;
    // The entry whose block is damaged: never asked for, so never read.
    std::string damaged;
    bool inPieces = false;  // the entry of several pieces is taken, piece by piece
};

void PrintTo(const SelectionRow& row, std::ostream* out)
{
    *out << row.name;
}

std::set<std::string> TreeBelow(const fs::path& folder)
{
    std::set<std::string> items;
    for (const fs::directory_entry& item : fs::recursive_directory_iterator(folder)) {
        const std::string path = item.path().lexically_relative(folder).generic_string();
        items.insert(item.is_symlink() ? "l " + path : item.is_directory() ? "d " + path : path);
    }
    return items;
}

class SelectedPaths : public ExtractorTest, public testing::WithParamInterface<SelectionRow> {
protected:
    SelectedPaths() { WriteFile(programPath, SelfImage); }

    // The writer's archive of the tree, plain or sealed.
    void Build(bool sealed)
    {
        const fs::path top = sources.Path() / "top";
        fs::create_directories(top / "sub/deep");
        fs::create_directories(top / "empty");
        for (const Entry& file : TreeFiles)
            WriteFile(sources / file.path, file.content);
        fs::create_symlink("b.txt", top / "sub/link");
        ASSERT_EQ(::chmod(top.c_str(), 0750), 0);
        BuildOptions options;
        options.encrypt = sealed;
        ProgressRecorder steps;
        const WriterRun run = RunWriter(programPath, {top.string()}, archivePath, Password, steps,
                                        0, options);
        ASSERT_EQ(run.result, 0);
        ASSERT_TRUE(run.failed.empty());
    }

    // Turns a byte in the middle of the named entry's block: blocks lie in index order
    // from the program's end.
    void DamageBlockOf(const std::string& name)
    {
        MessageRecorder ignored;
        ArchiveEngine lister(ignored, archivePath);
        ASSERT_EQ(lister.ProbeIndex(), 0);
        const ListResult listed = lister.List(Password);
        ASSERT_EQ(listed.status, ListStatus::Listed);
        std::int64_t start = static_cast<std::int64_t>(SelfImage.size());
        for (const EntryInfo& entry : listed.entries) {
            if (entry.kind != EntryInfo::Kind::File)
                continue;
            if (entry.name == name) {
                std::string image = ReadFile(archivePath);
                image[static_cast<std::size_t>(start + entry.storedSize / 2)] ^= 0x5a;
                WriteFile(archivePath, image);
                return;
            }
            start += entry.storedSize;
        }
        FAIL() << name << " is not in the archive";
    }

    TempDir sources;
    TempDir programFolder;
    const std::string programPath = programFolder / "program";
};

TEST_P(SelectedPaths, TakesOutOnlyWhatIsAsked)
{
    const SelectionRow& row = GetParam();
    Build(row.sealed);
    DamageBlockOf(row.damaged);
    Open(ReadFile(archivePath));
    const std::uint64_t piecesBefore = EntriesInflatedInPieces();
    ExtractOptions options;
    options.paths = row.paths;
    const ExtractResult result = engine->Extract(folder, Password, &progress, options);

    ASSERT_EQ(result.status, ExtractStatus::Done);
    EXPECT_EQ(TreeBelow(folder), row.made);
    EXPECT_EQ(result.pathsUnmatched, row.unmatched);
    EXPECT_TRUE(result.refusedItems.empty());
    EXPECT_TRUE(recorder.messages.empty());
    int taken = 0;
    for (const EntryResult& entry : result.entries) {
        const bool asked = row.made.count(entry.name) != 0;
        EXPECT_EQ(entry.outcome, asked ? EntryOutcome::Extracted : EntryOutcome::NotAsked)
            << entry.name;
        taken += asked ? 1 : 0;
    }
    EXPECT_EQ(progress.steps, taken);
    for (const Entry& file : TreeFiles) {
        if (row.made.count(file.path) != 0) {
            EXPECT_EQ(ReadFile(folder + "/" + file.path), file.content) << file.path;
        }
    }
    EXPECT_EQ(EntriesInflatedInPieces() - piecesBefore, row.inPieces ? 1u : 0u);
    // Folders on the way to a path keep the bits the archive stores.
    if (row.made.count("d top") != 0) {
        struct stat status {};
        ASSERT_EQ(::stat((folder + "/top").c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0750u & ~platform::ProcessUmask().value_or(0));
    }
    ExpectNothingOutsideFolder();
}

// A test run (nothing written) asks for the same: the damaged block not asked for passes,
// and fails a test of everything.
TEST_P(SelectedPaths, TestsOnlyWhatIsAsked)
{
    const SelectionRow& row = GetParam();
    Build(row.sealed);
    DamageBlockOf(row.damaged);
    Open(ReadFile(archivePath));
    ExtractOptions options;
    options.writeFiles = false;
    options.paths = row.paths;
    const ExtractResult result = engine->Extract(folder, Password, &progress, options);
    ASSERT_EQ(result.status, ExtractStatus::Done);
    EXPECT_EQ(result.pathsUnmatched, row.unmatched);
    for (const EntryResult& entry : result.entries)
        EXPECT_EQ(entry.outcome, row.made.count(entry.name) != 0 ? EntryOutcome::Extracted
                                                                 : EntryOutcome::NotAsked)
            << entry.name;
    EXPECT_TRUE(TreeBelow(folder).empty());
    // The damage is real: a run of everything finds it.
    const ExtractResult everything = engine->Extract(folder, Password, &progress, ExtractOptions{});
    ASSERT_EQ(everything.status, ExtractStatus::Done);
    for (const EntryResult& entry : everything.entries)
        EXPECT_EQ(entry.outcome, entry.name == row.damaged ? EntryOutcome::Damaged
                                                           : EntryOutcome::Extracted)
            << entry.name;
}

const std::set<std::string> SubFolder{"d top", "d top/sub", "d top/sub/deep", "top/sub/b.txt",
                                      "top/sub/deep/c.txt", "l top/sub/link"};

INSTANTIATE_TEST_SUITE_P(
    Extractor, SelectedPaths,
    testing::Values(
        SelectionRow{"AFile", {"top/a.txt"}, false, {"d top", "top/a.txt"}, {}, "top/subway.txt"},
        SelectionRow{"AFolderWithEverythingBelowIt", {"top/sub/"}, false, SubFolder, {},
                     "top/a.txt"},
        SelectionRow{"NestedAndDuplicated",
                     {"top/sub/deep/c.txt", "top/sub", "top/sub/deep/c.txt"},
                     false,
                     SubFolder,
                     {},
                     "top/big.bin"},
        SelectionRow{"APrefixThatIsNoPathPart",
                     {"top/su", "top/subway.txt"},
                     false,
                     {"d top", "top/subway.txt"},
                     {"top/su"},
                     "top/sub/b.txt"},
        SelectionRow{"APathMatchingNothing",
                     {"elsewhere", "top/empty", "top/a.txt/more"},
                     false,
                     {"d top", "d top/empty"},
                     {"elsewhere", "top/a.txt/more"},
                     "top/a.txt"},
        SelectionRow{"ASealedArchive", {"top/sub/link", "top/a.txt"}, true,
                     {"d top", "d top/sub", "top/a.txt", "l top/sub/link"}, {}, "top/sub/b.txt"},
        SelectionRow{"ALargeFileInPieces", {"top/big.bin"}, true, {"d top", "top/big.bin"}, {},
                     "top/sub/deep/c.txt", true}),
    [](const testing::TestParamInfo<SelectionRow>& info) { return info.param.name; });

}  // namespace
