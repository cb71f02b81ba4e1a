// SPDX-License-Identifier: MIT
// Entries inflated piece by piece on the workers, as their piece tables cut their blocks:
// whatever a table says, an archive unpacks exactly as it unpacks without the table (the
// one-go path), and a table that holds does take the pieces' path.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/extract/split_entry.h"
#include "tests/support/extraction_fixture.h"
#include "tests/support/hand_extension.h"
#include "tests/support/piece_block.h"

namespace {

using namespace extraction;
using hand::DeflateInPieces;
using hand::HandBlock;
using hand::PieceSize;

// Text and noise in turn, with text repeated across piece boundaries so that a primed
// piece refers back into the one before it; pieces of unequal compressed lengths.
std::string MixedContent(std::size_t size)
{
    std::string content;
    for (unsigned seed = 1; content.size() < size; ++seed)
        content += TextLike(static_cast<int>(200 + seed * 37 % 900)) + RandomBytes(30000 * (seed % 4), seed);
    content.resize(size);
    return content;
}

const std::string Large = MixedContent(4 * PieceSize + 5000);
const std::string Small = TextLike(50);

struct RunSeen {
    std::int16_t status = 0;
    std::vector<RecordedMessage> messages;
    std::vector<EntryReport> reports;
    int steps = 0;
    std::vector<std::uint64_t> byteTotals;
    std::uint64_t bytesDone = 0;
    Files files;
};

struct TableCase {
    std::string name;
    bool primed;
    // What is done to the table's lengths, and to the block, before they are stored.
    std::function<void(std::vector<std::uint32_t>&)> table;
    std::function<void(std::string&)> block;
    bool inPieces;  // the pieces' path settles the entry without a second pass
};

void NoChange(std::string&) {}

class PieceTableTest : public ExtractorTest, public testing::WithParamInterface<TableCase> {
protected:
    // The archive of a small entry, the large one and the small one again under another
    // name, the large one's table given or left out.
    std::string ImageWith(const HandBlock& large, const std::vector<std::uint32_t>* table)
    {
        const std::string smallBlock = CompressLevel4(Small);
        const std::string blocks = smallBlock + large.bytes + smallBlock;
        const std::string lines = Line("first", Sizes(Small, smallBlock)) +
                                  Line("large", Sizes(Large, large.bytes)) +
                                  Line("last", Sizes(Small, smallBlock));
        std::string index = IndexText(lines);
        if (table)
            index += '\0' + hand::Extension({hand::PieceTable(1, *table)});
        return Image(blocks, index);
    }

    RunSeen Run(const std::string& image, unsigned workers, const std::string& into)
    {
        WriteFile(archivePath, image);
        MessageRecorder messages;
        ProgressRecorder steps;
        ArchiveEngine runner(messages, archivePath);
        EXPECT_EQ(runner.ProbeIndex(), 0);
        runner.SetWorkerCount(workers);
        fs::create_directory(into);
        RunSeen seen;
        seen.status = runner.ExtractArchive(into, Password, &steps, ExtractOptions{}, seen.reports);
        seen.messages = messages.messages;
        seen.steps = steps.steps;
        seen.byteTotals = steps.byteTotals;
        seen.bytesDone = steps.bytesDone;
        seen.files = FolderContent(into);
        return seen;
    }
};

void ExpectSame(const RunSeen& seen, const RunSeen& serial)
{
    EXPECT_EQ(seen.status, serial.status);
    EXPECT_EQ(seen.messages, serial.messages);
    EXPECT_EQ(seen.reports, serial.reports);
    EXPECT_EQ(seen.steps, serial.steps);
    EXPECT_EQ(seen.byteTotals, serial.byteTotals);
    EXPECT_EQ(seen.bytesDone, serial.bytesDone);
    EXPECT_TRUE(seen.files == serial.files) << "the files differ";
}

TEST_P(PieceTableTest, UnpacksAsWithoutTheTable)
{
    const TableCase& row = GetParam();
    HandBlock large = DeflateInPieces(Large, row.primed);
    std::vector<std::uint32_t> table = large.lengths;
    row.table(table);
    row.block(large.bytes);
    const RunSeen serial = Run(ImageWith(large, nullptr), 1, scratch / "serial");

    for (const unsigned workers : {1u, 4u}) {
        SCOPED_TRACE(std::to_string(workers) + " workers");
        const std::uint64_t before = EntriesInflatedInPieces();
        const RunSeen seen =
            Run(ImageWith(large, &table), workers, scratch / ("pieces" + std::to_string(workers)));
        EXPECT_EQ(EntriesInflatedInPieces() - before, row.inPieces ? 1u : 0u);
        ExpectSame(seen, serial);
    }
}

std::vector<TableCase> TableCases()
{
    const auto same = [](std::vector<std::uint32_t>&) {};
    const auto flip = [](std::size_t at) {
        return [at](std::string& block) { block[at] = static_cast<char>(block[at] ^ 0x10); };
    };
    const HandBlock good = DeflateInPieces(Large, false);
    const std::size_t inThirdPiece = good.lengths[0] + good.lengths[1] + good.lengths[2] / 2;
    return {
        {"TableHolds", false, same, NoChange, true},
        {"OneShort", false, [](auto& t) { t.back() -= 1; }, NoChange, false},
        {"OneLong", false, [](auto& t) { t[1] += 1; }, NoChange, false},
        {"PastTheBlock", false, [](auto& t) { t[2] += 1u << 20; }, NoChange, false},
        {"BoundaryMoved", false, [](auto& t) { t[0] -= 1; t[1] += 1; }, NoChange, false},
        {"SwappedPair", false, [](auto& t) { std::swap(t[1], t[2]); }, NoChange, false},
        {"OneMorePiece", false, [](auto& t) { t.back() -= 10; t.push_back(10); }, NoChange, false},
        {"OneFewerPiece", false, [](auto& t) { t[t.size() - 2] += t.back(); t.pop_back(); },
         NoChange, false},
        {"PrimedPieces", true, same, NoChange, false},
        {"DamagedInsideAPiece", false, same, flip(inThirdPiece), false},
        {"DamagedAdler", false, same, flip(good.bytes.size() - 1), false},
        {"DamagedHeader", false, same, flip(1), false},
    };
}

INSTANTIATE_TEST_SUITE_P(Tables, PieceTableTest, testing::ValuesIn(TableCases()),
                         [](const testing::TestParamInfo<TableCase>& info) { return info.param.name; });

// Asks the run to stop as soon as any inflated bytes are reported.
class StopAtFirstBytes final : public ProgressWindow {
public:
    explicit StopAtFirstBytes(ArchiveEngine& engine) : engine(engine) {}
    void SetProgressMaximum(int) override {}
    void StepProgress() override { ++steps; }
    void SetByteTotal(std::uint64_t) override {}
    void AddBytesDone(std::uint64_t) override { engine.RequestStop(); }
    ArchiveEngine& engine;
    int steps = 0;
};

// A stop is honoured between the pieces of one entry: the entry is not put in place, and
// its temporary file is gone.
TEST_F(ExtractorTest, StopBetweenPiecesLeavesNoFile)
{
    const HandBlock large = DeflateInPieces(Large, false);
    const std::string index = IndexText(Line("large", Sizes(Large, large.bytes))) + '\0' +
                              hand::Extension({hand::PieceTable(0, large.lengths)});
    Open(Image(large.bytes, index));
    for (const unsigned workers : {1u, 4u}) {
        SCOPED_TRACE(std::to_string(workers) + " workers");
        // An engine's stop request holds for good: one engine per run.
        ArchiveEngine runner(recorder, archivePath);
        ASSERT_EQ(runner.ProbeIndex(), 0);
        runner.SetWorkerCount(workers);
        StopAtFirstBytes stopping(runner);

        EXPECT_EQ(runner.ExtractArchive(folder, Password, &stopping), ArchiveEngine::Stopped);

        EXPECT_EQ(stopping.steps, 0);
        EXPECT_TRUE(Extracted().empty());
        ExpectNothingOutsideFolder();
    }
}

// A block of primed pieces, as the writer made them before pieces were independent, and
// no table: one go, byte for byte.
TEST_F(ExtractorTest, PrimedPiecesWithoutATableUnpackByteForByte)
{
    const HandBlock primed = DeflateInPieces(Large, true);
    uLongf length = Large.size();
    std::string check(length, '\0');
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(check.data()), &length,
                         reinterpret_cast<const Bytef*>(primed.bytes.data()), primed.bytes.size()),
              Z_OK);
    ASSERT_NE(primed.bytes, DeflateInPieces(Large, false).bytes) << "the pieces are not primed";
    Open(Image(primed.bytes, IndexText(Line("large", Sizes(Large, primed.bytes)))));
    const std::uint64_t before = EntriesInflatedInPieces();

    EXPECT_EQ(Extract(), 0);

    EXPECT_EQ(EntriesInflatedInPieces(), before);
    EXPECT_TRUE(Extracted() == (Files{{"large", Large}}));
    EXPECT_TRUE(recorder.messages.empty());
}

}  // namespace
