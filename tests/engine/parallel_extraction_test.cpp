// SPDX-License-Identifier: MIT
// Extraction on many threads: messages, steps, reports and files come out as on one
// thread, the per-entry messages are capped with one closing count, and a stop leaves
// complete files only.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/extraction_fixture.h"

namespace {

using namespace extraction;

// Entries of varied sizes (so that workers finish out of order), every third damaged.
struct DamagedArchive {
    std::string blocks;
    std::string lines;
    std::vector<std::string> damagedLastFirst;  // names in the order the run meets them
};

// Every seventh entry is large and incompressible, the others are 1 to 200 bytes of text: entry 7
// has 307000 bytes, entry 1 has 38. The remainder test picks entries 1, 4, 7 and so on, so a count
// divisible by three damages exactly a third: 45 gives 15 damaged and 30 intact.
DamagedArchive ManyEntriesEveryThirdDamaged(int count)
{
    DamagedArchive archive;
    std::vector<std::string> damaged;
    for (int i = 0; i < count; ++i) {
        const std::string name = "entry " + std::to_string(i);
        const std::string content =
            i % 7 == 0 ? RandomBytes(300000 + 1000 * i, i) : TextLike(1 + (i * 37) % 200);
        std::string block = CompressLevel4(content);
        if (i % 3 == 1) {
            // One flipped bit keeps the block's length, so the sizes written to its index line
            // still fit and the entries after it stay intact.
            block.back() ^= 0x01;  // the Adler-32
            damaged.push_back(name);
        }
        archive.blocks += block;
        archive.lines += Line(name, Sizes(content, block));
    }
    // Extraction starts from the last entry, so the names are reversed: for 45 entries the list
    // runs from entry 43 down to entry 1.
    archive.damagedLastFirst.assign(damaged.rbegin(), damaged.rend());
    return archive;
}

struct RunResult {
    std::int16_t status;
    std::vector<RecordedMessage> messages;
    int steps;
    std::vector<EntryReport> reports;
    Files files;
};

class ParallelExtractionTest : public ExtractorTest {
protected:
    // Needs an archive already written by Open. Each run gets its own engine, recorders and target
    // folder, so two runs share only the archive and their results can be compared field by field.
    // The checks are EXPECT because ASSERT cannot be used in a function that returns a value.
    RunResult RunWith(unsigned workers, const std::string& into)
    {
        MessageRecorder messages;
        ProgressRecorder steps;
        ArchiveEngine runner(messages, archivePath);
        EXPECT_EQ(runner.ProbeIndex(), 0);
        runner.SetWorkerCount(workers);
        fs::create_directory(into);
        std::vector<EntryReport> reports;
        const std::int16_t status =
            runner.ExtractArchive(into, Password, &steps, ExtractOptions{}, reports);
        // The values must stand in the order of RunResult's members; the folder is read only after
        // extraction has returned.
        return {status, messages.messages, steps.steps, reports, FolderContent(into)};
    }
};

TEST_F(ParallelExtractionTest, ManyThreadsGiveWhatOneThreadGives)
{
    const DamagedArchive archive = ManyEntriesEveryThirdDamaged(45);
    Open(Image(archive.blocks, IndexText(archive.lines)));

    const RunResult one = RunWith(1, scratch / "one");
    const RunResult many = RunWith(8, scratch / "many");
    EXPECT_EQ(one.status, 0);
    EXPECT_EQ(many.status, one.status);
    EXPECT_EQ(many.messages, one.messages);
    EXPECT_EQ(many.steps, one.steps);
    EXPECT_EQ(many.reports, one.reports);
    EXPECT_EQ(many.files, one.files);
    // Of 45 entries 15 are damaged; these give neither a step nor a file, yet the status stays 0.
    EXPECT_EQ(one.steps, 30);
    EXPECT_EQ(one.files.size(), 30u);
}

TEST_F(ParallelExtractionTest, PerEntryMessagesStopAtTwentyAndTheRestAreCounted)
{
    const DamagedArchive archive = ManyEntriesEveryThirdDamaged(90);
    ASSERT_EQ(archive.damagedLastFirst.size(), 30u);
    Open(Image(archive.blocks, IndexText(archive.lines)));

    EXPECT_EQ(Extract(), 0);
    std::vector<RecordedMessage> expected;
    for (std::size_t i = 0; i < 20; ++i)
        expected.push_back(CannotExtract(archive.damagedLastFirst[i]));
    // 30 damaged less the 20 named leaves 10 for the closing count.
    expected.push_back({"10 more files cannot be extracted.", MessageKind::Error});
    EXPECT_EQ(recorder.messages, expected);
    // The maximum counts all 90 entries but only the 60 intact ones step, so progress ends short
    // of it.
    EXPECT_EQ(progress.maximums, std::vector<int>{90});
    EXPECT_EQ(progress.steps, 60);
}

TEST_F(ParallelExtractionTest, TwentyMessagesNeedNoCount)
{
    const DamagedArchive archive = ManyEntriesEveryThirdDamaged(60);
    // Exactly at the cap: the last message must still name a file, here entry 1, and no count
    // follows.
    ASSERT_EQ(archive.damagedLastFirst.size(), 20u);
    Open(Image(archive.blocks, IndexText(archive.lines)));

    EXPECT_EQ(Extract(), 0);
    ASSERT_EQ(recorder.messages.size(), 20u);
    EXPECT_EQ(recorder.messages.back(), CannotExtract(archive.damagedLastFirst.back()));
}

// Asks the engine to stop when the first file is in place.
class StopAtFirstStep final : public ProgressWindow {
public:
    explicit StopAtFirstStep(ArchiveEngine& engine) : engine(engine) {}
    void SetProgressMaximum(int) override {}
    void StepProgress() override
    {
        ++steps;
        engine.RequestStop();
    }
    // Held by reference, so the engine must outlive this object.
    ArchiveEngine& engine;
    int steps = 0;
};

TEST_F(ParallelExtractionTest, StopKeepsTheFilesInPlaceAndRemovesTheRest)
{
    std::vector<Entry> entries;
    for (int i = 0; i < 12; ++i)
        entries.push_back({"file " + std::to_string(i), RandomBytes(400000, 100 + i)});
    Open(Image(entries));
    // Bears the name of an entry the run would reach later, to show that a stop leaves a file
    // already there untouched.
    WriteFile((fs::path(folder) / "file 3").u8string(), "earlier content");
    engine->SetWorkerCount(4);
    StopAtFirstStep stopper(*engine);

    EXPECT_EQ(engine->ExtractArchive(folder, Password, &stopper), ArchiveEngine::Stopped);
    EXPECT_TRUE(recorder.messages.empty());
    // A second step would mean that another file was put in place after the stop was requested.
    EXPECT_EQ(stopper.steps, 1);
    // Entry 11 is the last in the archive and therefore the first to be put in place.
    EXPECT_EQ(Extracted(), (Files{{"file 11", entries[11].content}, {"file 3", "earlier content"}}));
    ExpectNoTemporaryFile();

    // Every later run stops at once too.
    EXPECT_EQ(Extract(), ArchiveEngine::Stopped);
    EXPECT_TRUE(recorder.messages.empty());
}

}  // namespace
