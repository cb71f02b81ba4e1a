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

#include "tests/support/extraction_fixture.h"
#include "tests/support/folder_swap.h"
#include "tests/support/random_bytes.h"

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
                         ::testing::Values(DiskFullCase{"Replacing", {true, true}},
                                           DiskFullCase{"Keeping", {true, false}}),
                         [](const ::testing::TestParamInfo<DiskFullCase>& info) {
                             return info.param.name;
                         });

}  // namespace
