// SPDX-License-Identifier: MIT
// Extracting into a disk too small for every entry at once: an entry that failed only for
// the space another held meanwhile is tried again alone and comes out; the one that does
// not fit fails with its message, and the file already under its name stays as it was.
// Run inside a private mount namespace (see tests/CMakeLists.txt) on a small file system
// of its own mounted over the folder extracted into.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/run/run_result.h"
#include "tests/support/extraction_fixture.h"
#include "tests/support/folder_swap.h"
#include "tests/support/piece_block.h"
#include "tests/support/random_bytes.h"
#include "tests/support/tree_archive.h"

namespace {

using namespace extraction;

constexpr std::size_t MiB = 1 << 20;

class DiskFullTest : public ExtractorTest {
protected:
    void SetUp() override
    {
        if (!smallDisk.Mounted())
            GTEST_SKIP() << "no private mount namespace to mount a small disk in (run through "
                            "ctest, which starts this program under unshare)";
    }

    OwnFileSystem smallDisk{folder, "20m"};
};

struct DiskFullCase {
    std::string name;
    ExtractOptions options;
};

std::ostream& operator<<(std::ostream& out, const DiskFullCase& row)
{
    return out << row.name;
}

class DiskFullCaseTest : public DiskFullTest, public ::testing::WithParamInterface<DiskFullCase> {};

TEST_P(DiskFullCaseTest, AFileThatFitsAloneComesOut)
{
    const std::string oldBig = RandomBytes(5 * MiB, 1);
    const std::string notes = TextLike(360);
    ASSERT_GT(notes.size(), 14000u);
    // The writer's archive, so that big.dat has its piece table and its pieces fill the
    // disk on every worker at once, as notes.txt is written.
    const fs::path sources = work / "sources";
    fs::create_directory(sources);
    WriteFile((sources / "big.dat").string(), RandomBytes(30 * MiB, 2));
    WriteFile((sources / "notes.txt").string(), notes);
    WriteFile(work / "self", SelfImage);
    MessageRecorder writerMessages;
    ProgressRecorder writerProgress;
    ArchiveEngine writer(writerMessages, work / "self");
    std::vector<std::string> failed;
    // notes.txt first in the index, so that the run (from the last entry) starts on big.dat.
    ASSERT_EQ(writer.BuildArchive({(sources / "notes.txt").string(), (sources / "big.dat").string()},
                                  archivePath, failed, Password, &writerProgress),
              0);
    engine = std::make_unique<ArchiveEngine>(recorder, archivePath);
    ASSERT_EQ(engine->ProbeIndex(), 0);
    WriteFile(folder + "/big.dat", oldBig);

    std::vector<EntryReport> reports;
    EXPECT_EQ(Extract(GetParam().options, reports), 0);
    const EntryOutcome big =
        GetParam().options.replaceExisting ? EntryOutcome::NotWritten : EntryOutcome::Skipped;
    EXPECT_EQ(reports, (std::vector<EntryReport>{{"notes.txt", EntryOutcome::Extracted},
                                                 {"big.dat", big}}));
    const std::vector<RecordedMessage> messages =
        big == EntryOutcome::NotWritten ? std::vector<RecordedMessage>{CannotExtract("big.dat")}
                                        : std::vector<RecordedMessage>{};
    EXPECT_EQ(recorder.messages, messages);
    EXPECT_EQ(FolderContent(folder), (Files{{"big.dat", oldBig}, {"notes.txt", notes}}));
}

INSTANTIATE_TEST_SUITE_P(Extractor, DiskFullCaseTest,
                         ::testing::Values(DiskFullCase{"Replacing", {true, true, {}}},
                                           DiskFullCase{"Keeping", {true, false, {}}}),
                         [](const ::testing::TestParamInfo<DiskFullCase>& info) {
                             return info.param.name;
                         });

// A disk of 20 MiB that holds one file besides its root folder: what a run makes beyond
// that finds no room, whatever its size.
class OneFileDiskTest : public DiskFullTest {
protected:
    static std::string Made(const std::string& path)
    {
        fs::create_directory(path);
        return path;
    }

    const std::string into = Made(folder + "/one-file");
    OwnFileSystem oneFile{into, "20m,nr_inodes=2"};
};

// A large file whose temporary file could not be created for lack of space (the one file
// the disk holds taken meanwhile by an entry too large for it) is tried again alone, as one
// whose writing lacked space is, and comes out.
TEST_F(OneFileDiskTest, ALargeFileNotCreatedForLackOfSpaceIsTriedAgain)
{
    ASSERT_TRUE(oneFile.Mounted()) << "no disk of one file";
    const std::string big = RandomBytes(4 * MiB, 3);
    const hand::HandBlock pieces = hand::DeflateInPieces(big, false);
    const std::string huge = RandomBytes(24 * MiB, 4);
    const std::string hugeBlock = CompressLevel4(huge);
    // big.dat first in the index, with its table, so that the run (from the last entry)
    // starts on huge.bin, which holds the disk's one file while big.dat's pieces begin.
    const std::string index = IndexText(Line("big.dat", Sizes(big, pieces.bytes)) +
                                        Line("huge.bin", Sizes(huge, hugeBlock))) +
                              '\0' + hand::Extension({hand::PieceTable(0, pieces.lengths)});
    Open(Image(pieces.bytes + hugeBlock, index));
    engine->SetWorkerCount(4);

    std::vector<EntryReport> reports;
    EXPECT_EQ(engine->ExtractArchive(into, Password, &progress, ExtractOptions{}, reports), 0);
    EXPECT_EQ(reports, (std::vector<EntryReport>{{"big.dat", EntryOutcome::Extracted},
                                                 {"huge.bin", EntryOutcome::NotWritten}}));
    EXPECT_EQ(recorder.messages, std::vector<RecordedMessage>{CannotExtract("huge.bin")});
    EXPECT_EQ(FolderContent(into), (Files{{"big.dat", big}}));
}

// Folder and link records that find no room when they are made come back in the run's
// result with the system's reason.
TEST_F(OneFileDiskTest, RecordsWithoutRoomAreInTheResult)
{
    ASSERT_TRUE(oneFile.Mounted()) << "no disk of one file";
    const tree::Layout layout =
        tree::LayOut({{{"a", "the one file", {}}}, {{"d", 0755, 0}}, {{"l", "a"}}});
    Open(Image(layout.blocks, layout.area));
    const ExtractResult result = engine->Extract(into, Password, &progress, ExtractOptions{});
    ASSERT_EQ(result.status, ExtractStatus::Done);
    ASSERT_EQ(result.entries.size(), 1u);
    EXPECT_EQ(result.entries[0].outcome, EntryOutcome::Extracted);
    ASSERT_EQ(result.refusedItems.size(), 2u);
    EXPECT_EQ(result.refusedItems[0].name, "l");
    EXPECT_TRUE(result.refusedItems[0].isLink);
    EXPECT_EQ(result.refusedItems[1].name, "d");
    EXPECT_FALSE(result.refusedItems[1].isLink);
    for (const RefusedItem& item : result.refusedItems) {
        EXPECT_EQ(item.reason, ItemRefusal::NotMade) << item.name;
        EXPECT_EQ(item.systemReason, "No space left on device") << item.name;
    }
    EXPECT_EQ(recorder.messages, (std::vector<RecordedMessage>{CannotExtract("l"), CannotExtract("d")}));
}

}  // namespace
