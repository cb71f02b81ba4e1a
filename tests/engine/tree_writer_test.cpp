// SPDX-License-Identifier: MIT
// The writer given folders: what a walk stores, under which names, what it leaves out and
// why, read back from the written archive's own index.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/archive_engine.h"
#include "engine/format/archive_format.h"
#include "engine/format/archive_index.h"
#include "tests/support/hand_extension.h"
#include "tests/support/message_recorder.h"
#include "tests/support/progress_recorder.h"
#include "tests/support/small_program.h"
#include "tests/support/temp_dir.h"

namespace {

// Builds archives from files and folders made in a temporary folder, then parses the result to
// check what was stored. The fixture holds one engine and one output path. Build runs the engine
// and refills failedFiles and report, IndexOfOutput parses the index area at the end of the
// written file, and NamesOf reduces it to names in index order. Two tables of rows vary how a
// folder is spelled and which stored names collide or are refused. The last two tests compare
// archives across worker counts and read a large index back through a second engine.
constexpr char Password[] = "pw";

// Puts the working folder back when a test that changed it ends.
class ScopedWorkingFolder {
public:
    // The old folder is saved in the initializer list, before the body changes it; the other way
    // round, the destructor would return to the wrong place.
    explicit ScopedWorkingFolder(const std::filesystem::path& folder)
        : previous(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder);
    }
    // Also runs when a failed ASSERT returns early from the scope, so later tests in the process
    // do not inherit the changed folder.
    ~ScopedWorkingFolder() { std::filesystem::current_path(previous); }
    // A copy would put the folder back a second time, whenever that copy ended.
    ScopedWorkingFolder(const ScopedWorkingFolder&) = delete;
    ScopedWorkingFolder& operator=(const ScopedWorkingFolder&) = delete;

private:
    std::filesystem::path previous;
};

// Member order matters here: dir comes first because output is initialized from it, and the engine
// comes after messages and so is destroyed before it.
class TreeWriterTest : public ::testing::Test {
protected:
    TreeWriterTest()
    {
        WriteFile(dir / "self-image", SmallProgram(std::string(2000, 'S')));
        engine = std::make_unique<ArchiveEngine>(messages, dir / "self-image");
    }

    // Can be called several times in one test: the two result holders are emptied first, so they
    // describe the latest build alone. The progress recorder is not reset here, so the tests that
    // check its steps build once.
    std::int16_t Build(const std::vector<std::string>& list)
    {
        failedFiles.clear();
        report = BuildReport();
        return engine->BuildArchive(list, output, failedFiles, Password, &progress,
                                    BuildOptions{}, report);
    }

    // The written archive's index, read from its area.
    format::IndexRead IndexOfOutput() const
    {
        // The area is the tail of the file: for an archive of N bytes, parsing starts at offset N
        // - IndexAreaSize.
        const std::string archive = ReadFile(output);
        const std::size_t area = format::IndexAreaSize;
        // Without this check the subtraction below would point before the start of the buffer; a
        // file that is too short gives a default IndexRead instead.
        if (archive.size() < area)
            return {};
        return format::ReadArchiveIndex(
            reinterpret_cast<const unsigned char*>(archive.data()) + archive.size() - area, area,
            false);
    }

    // Keeps the order of the index, so comparing the result checks the order of storing as well as
    // the names.
    static std::vector<std::string> NamesOf(const format::ArchiveIndex& index)
    {
        std::vector<std::string> names;
        for (const format::IndexEntry& entry : index.entries)
            names.push_back(entry.name);
        return names;
    }

    void MakeFolder(const std::string& path) { std::filesystem::create_directories(path); }

    TempDir dir;
    MessageRecorder messages;
    ProgressRecorder progress;
    std::unique_ptr<ArchiveEngine> engine;
    // Lies beside the trees, not in them: the tests list items below dir, not dir itself, so a
    // walk does not meet the archive being written.
    const std::string output = dir / "archive";
    std::vector<std::string> failedFiles;
    BuildReport report;
};

// One tree holds each kind of item at once: files, an empty file, an empty folder, a link and a
// fifo. A second link is listed directly, since it is treated differently from one met during the
// walk.
TEST_F(TreeWriterTest, TreeIsStoredWholeWithItsFoldersLinksBitsAndTimes)
{
    const std::string photos = dir / "photos";
    MakeFolder(photos + "/2024");
    MakeFolder(photos + "/empty");
    WriteFile(photos + "/2024/a.sh", "#!/bin/sh\n");
    // chmod is not subject to the umask, so the stored bits can be compared with exactly 0754
    // below.
    ASSERT_EQ(chmod((photos + "/2024/a.sh").c_str(), 0754), 0);
    WriteFile(photos + "/2024/b.txt", "b");
    WriteFile(photos + "/zero", "");
    std::filesystem::create_symlink("2024/a.sh", photos + "/link");
    // A fifo is neither file, folder nor link. It must turn up in report.notFiles without counting
    // as a failed file.
    ASSERT_EQ(mkfifo((photos + "/fifo").c_str(), 0600), 0);
    WriteFile(dir / "target.txt", "named through a link");
    // A link named in the list is followed: it is stored as a file under the link's own name, with
    // the attributes of target.txt.
    std::filesystem::create_symlink("target.txt", dir / "direct-link");
    // The access time is left alone and the modification time is set to one day before 1970, which
    // shows that negative times survive.
    const timespec times[2] = {{0, UTIME_OMIT}, {-86400, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, (photos + "/2024/b.txt").c_str(), times, 0), 0);

    ASSERT_EQ(Build({photos, dir / "direct-link"}), 0);

    EXPECT_TRUE(failedFiles.empty());
    EXPECT_EQ(report.notFiles, std::vector<std::string>{photos + "/fifo"});
    EXPECT_TRUE(report.namesTaken.empty());
    EXPECT_TRUE(messages.messages.empty());
    // One step per stored file: a.sh, b.txt, zero and direct-link. Folders, the inner link and the
    // fifo add none.
    EXPECT_EQ(progress.steps, 4);
    const format::IndexRead read = IndexOfOutput();
    ASSERT_EQ(read.status, format::IndexStatus::Read);
    const format::ArchiveIndex& index = read.index;
    EXPECT_TRUE(index.relativePaths);
    EXPECT_EQ(NamesOf(index), (std::vector<std::string>{"photos/2024/a.sh", "photos/2024/b.txt",
                                                        "photos/zero", "direct-link"}));
    // An empty file is a block of compress2's 8 bytes.
    EXPECT_EQ(index.entries[2].storedSize, 8);
    // Same order as the entries, because attributes are matched to files by position. The last one
    // is the link's target, not the link.
    const std::vector<std::string> sources = {photos + "/2024/a.sh", photos + "/2024/b.txt",
                                              photos + "/zero", dir / "target.txt"};
    ASSERT_EQ(index.attributes.size(), sources.size());
    for (std::size_t i = 0; i < sources.size(); ++i) {
        ASSERT_TRUE(index.attributes[i].has_value()) << sources[i];
        std::string stored;
        hand::Append(stored, index.attributes[i]->bits, 2);
        // The cast keeps the two's complement pattern, so -86400 becomes 2^64 - 86400 and can be
        // compared byte for byte with the expected form.
        hand::Append(stored, static_cast<std::uint64_t>(index.attributes[i]->time), 8);
        EXPECT_EQ(stored, hand::AttributesOf(sources[i])) << sources[i];
    }
    EXPECT_EQ(index.attributes[0]->bits, 0754);
    EXPECT_EQ(index.attributes[1]->time, -86400);
    std::vector<std::string> folders;
    for (const format::FolderRecord& folder : index.folders)
        folders.push_back(folder.path);
    // A parent comes before its children, and the empty folder has its own record, as no file
    // entry would imply it.
    EXPECT_EQ(folders, (std::vector<std::string>{"photos", "photos/2024", "photos/empty"}));
    ASSERT_EQ(index.links.size(), 1u);
    // A link met inside the tree stays a link, and its target is kept as the relative text it was
    // made with, not resolved.
    EXPECT_EQ(index.links[0].path, "photos/link");
    EXPECT_EQ(index.links[0].target, "2024/a.sh");
}

// However the folder is spelled, its entries are stored under its own name.
struct SpellingRow {
    // Becomes part of the test's name, so it may hold only letters and digits.
    const char* name;
    const char* input;
    const char* workingFolder;  // inside the test's folder
};

class FolderSpellingTest : public TreeWriterTest,
                           public ::testing::WithParamInterface<SpellingRow> {};

TEST_P(FolderSpellingTest, EntriesAreStoredUnderTheFolderOwnName)
{
    MakeFolder(dir / "photos/2024");
    WriteFile(dir / "photos/2024/a.jpg", "a");
    WriteFile(dir / "photos/b.jpg", "b");
    {
        // The inner block ends right after the build, so the working folder is back in place
        // before the archive is read.
        const ScopedWorkingFolder inside(dir / GetParam().workingFolder);
        ASSERT_EQ(Build({GetParam().input}), 0);
    }

    EXPECT_TRUE(failedFiles.empty());
    const format::IndexRead read = IndexOfOutput();
    ASSERT_EQ(read.status, format::IndexStatus::Read);
    EXPECT_EQ(NamesOf(read.index),
              (std::vector<std::string>{"photos/2024/a.jpg", "photos/b.jpg"}));
    ASSERT_EQ(read.index.folders.size(), 2u);
    EXPECT_EQ(read.index.folders[0].path, "photos");
}

// From photos/2024, "../../photos" climbs to the test's folder and enters photos again. "."
// carries no name of its own, so "photos" has to come from the folder it stands for.
INSTANTIATE_TEST_SUITE_P(Writer, FolderSpellingTest,
                         ::testing::Values(SpellingRow{"Name", "photos", "."},
                                           SpellingRow{"TrailingSlash", "photos/", "."},
                                           SpellingRow{"DotInside", ".", "photos"},
                                           SpellingRow{"DotDotFromBelow", "../../photos",
                                                       "photos/2024"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Which inputs are stored, and which are left out for their stored name. Paths are in the
// test's folder; "d/" names a folder made there.
struct NameRow {
    const char* name;
    std::vector<std::string> files;  // made with content
    std::vector<std::string> list;
    std::vector<std::string> stored;
    // Runs parallel to takenBy: the test indexes both with the same position, so they need equal
    // lengths.
    std::vector<std::string> failed;
    std::vector<std::string> takenBy;  // per failed name left out for a name taken, else ""
};

class StoredNameTest : public TreeWriterTest, public ::testing::WithParamInterface<NameRow> {};

// A refused or colliding input does not fail the build: it still returns 0, the other files are
// stored, and the one left out is named in failedFiles.
TEST_P(StoredNameTest, EachStoredNameHasOneOwnerAndPassesTheRule)
{
    for (const std::string& file : GetParam().files) {
        MakeFolder(std::filesystem::path(dir / file).parent_path().string());
        // The content is the file's own relative path, so d1/x and d2/x differ in content as well
        // as in place.
        WriteFile(dir / file, file);
    }
    // The row's name is a char pointer; making one side a std::string compares the text rather
    // than the addresses.
    if (GetParam().name == std::string("HardLinkStoredOnce"))
        std::filesystem::create_hard_link(dir / "a", dir / "b");
    std::vector<std::string> list;
    for (const std::string& path : GetParam().list)
        list.push_back(dir / path);

    ASSERT_EQ(Build(list), 0);

    const format::IndexRead read = IndexOfOutput();
    ASSERT_EQ(read.status, format::IndexStatus::Read);
    EXPECT_EQ(NamesOf(read.index), GetParam().stored);
    std::vector<std::string> failed;
    std::vector<BuildReport::NameTaken> taken;
    for (std::size_t i = 0; i < GetParam().failed.size(); ++i) {
        failed.push_back(dir / GetParam().failed[i]);
        // A name refused by the rule has an empty takenBy and is expected in failedFiles alone; a
        // collision is expected in namesTaken too.
        if (!GetParam().takenBy[i].empty())
            taken.push_back({failed.back(), dir / GetParam().takenBy[i]});
    }
    EXPECT_EQ(failedFiles, failed);
    ASSERT_EQ(report.namesTaken.size(), taken.size());
    for (std::size_t i = 0; i < taken.size(); ++i) {
        EXPECT_EQ(report.namesTaken[i].path, taken[i].path);
        EXPECT_EQ(report.namesTaken[i].takenBy, taken[i].takenBy);
    }
    EXPECT_EQ(progress.steps, static_cast<int>(GetParam().stored.size()));
}

// In TwoFoldersOneNameJoin both folders are stored as t: d2/t/b joins as t/b, while d2/t/a finds
// t/a owned by d1/t/a. In FileWhereAFolderIsStored the file t owns the name, so folder d/t is left
// out whole and reported once. The literal "a\x01" "b" is split because the escape would otherwise
// take b as a hex digit.
INSTANTIATE_TEST_SUITE_P(
    Writer, StoredNameTest,
    ::testing::Values(
        NameRow{"SameFileTwiceStoredOnce", {"t/a"}, {"t", "t/a", "t/../t/a"}, {"t/a"}, {}, {}},
        NameRow{"HardLinkStoredOnce", {"a"}, {"a", "b"}, {"a"}, {}, {}},
        NameRow{"TwoFilesOneName", {"d1/x", "d2/x"}, {"d1/x", "d2/x"}, {"x"}, {"d2/x"}, {"d1/x"}},
        NameRow{"TwoFoldersOneNameJoin",
                {"d1/t/a", "d2/t/b", "d2/t/a"},
                {"d1/t", "d2/t"},
                {"t/a", "t/b"},
                {"d2/t/a"},
                {"d1/t/a"}},
        NameRow{"FileWhereAFolderIsStored", {"t", "d/t/a"}, {"t", "d/t"}, {"t"}, {"d/t"}, {"t"}},
        NameRow{"ControlCharacterRefused", {"a\x01" "b", "c"}, {"a\x01" "b", "c"}, {"c"},
                {"a\x01" "b"}, {""}},
        NameRow{"BackslashRefused", {"a\\b", "c"}, {"a\\b", "c"}, {"c"}, {"a\\b"}, {""}},
        NameRow{"BackslashInsideAFolderRefused", {"t/a\\b", "t/c"}, {"t"}, {"t/c"}, {"t/a\\b"},
                {""}},
        NameRow{"ColonAccepted", {"12:30.log", "t/cur:2,S"}, {"12:30.log", "t"},
                {"12:30.log", "t/cur:2,S"}, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TreeWriterTest, SameTreeGivesTheSameBytesWhateverTheWorkers)
{
    for (int folder = 0; folder < 5; ++folder) {
        MakeFolder(dir / ("tree/f" + std::to_string(folder)));
        // Sizes run from 0 to 29000 bytes, so the blocks take unequal work; file 29 is filled with
        // '~' (97 + 29 = 126).
        for (int file = 0; file < 30; ++file)
            WriteFile(dir / ("tree/f" + std::to_string(folder) + "/" + std::to_string(file)),
                      std::string(static_cast<std::size_t>(file * 1000), static_cast<char>('a' + file)));
    }
    std::vector<std::string> archives;
    // Each round overwrites the same output, so its bytes are read before the next build. The tree
    // is not touched in between, which keeps the stored times equal.
    for (const unsigned workers : {1u, 2u, 16u}) {
        engine->SetWorkerCount(workers);
        ASSERT_EQ(Build({dir / "tree"}), 0);
        archives.push_back(ReadFile(output));
    }
    // Comparing inside EXPECT_TRUE keeps a failure from printing two whole archives.
    EXPECT_TRUE(archives[1] == archives[0]) << "2 workers differ from 1";
    EXPECT_TRUE(archives[2] == archives[0]) << "16 workers differ from 1";
    EXPECT_EQ(IndexOfOutput().index.entries.size(), 150u);
}

// 200 folders of 100 files give 20000 entries, too many for the fixed area at the end.
TEST_F(TreeWriterTest, LargeWalkGoesIntoAnIndexBlockAndListsBackWhole)
{
    for (int folder = 0; folder < 200; ++folder) {
        const std::string path = dir / ("big/folder-" + std::to_string(folder));
        MakeFolder(path);
        for (int file = 0; file < 100; ++file)
            WriteFile(path + "/file-" + std::to_string(file), std::to_string(file));
    }

    ASSERT_EQ(Build({dir / "big"}), 0);

    EXPECT_TRUE(failedFiles.empty());
    EXPECT_EQ(progress.steps, 20000);
    const format::IndexRead area = IndexOfOutput();
    // The area then reports only that the index is in a block, so the names have to come from an
    // engine opened on the archive.
    EXPECT_EQ(area.status, format::IndexStatus::InBlock);
    MessageRecorder ignored;
    ArchiveEngine reader(ignored, output);
    ASSERT_EQ(reader.ProbeIndex(), 0);
    std::vector<EntryInfo> entries;
    ASSERT_EQ(reader.ListEntries(entries), 0);
    std::size_t files = 0;
    // The conditional applies to the whole && expression: an entry adds 1 only if it is a file and
    // usable.
    for (const EntryInfo& entry : entries)
        files += entry.kind == EntryInfo::Kind::File && entry.usable ? 1 : 0;
    EXPECT_EQ(files, 20000u);
    ASSERT_FALSE(entries.empty());
    // Byte order: "file-10" before "file-2", "folder-10" before "folder-2".
    EXPECT_EQ(entries[0].name, "big/folder-0/file-0");
    // Position 2 follows file-0 and file-1. Each folder fills 100 places, so folder-1 starts at
    // 100 and folder-10 at 200.
    EXPECT_EQ(entries[2].name, "big/folder-0/file-10");
    EXPECT_EQ(entries[100].name, "big/folder-1/file-0");
    EXPECT_EQ(entries[200].name, "big/folder-10/file-0");
}

}  // namespace
