// SPDX-License-Identifier: MIT
// The record of a sealed archive's block numbers: the numbers it gives each entry, the
// payloads it refuses, where an index may hold it, and that a reader which does not know
// it says the archive needs a newer version.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/format/archive_format.h"
#include "engine/format/archive_index.h"
#include "engine/format/block_numbers_record.h"
#include "engine/format/byte_cursor.h"

namespace {

using namespace format;

// Packs each pair into 12 bytes, 4 for the first entry and 8 for its number, in the order given.
// Nothing is checked here, so rows can also spell out runs that the decoder must refuse.
std::string Payload(const std::vector<std::pair<std::uint64_t, std::uint64_t>>& runs)
{
    std::string payload;
    for (const auto& [first, number] : runs) {
        AppendLittleEndian(payload, first, 4);
        AppendLittleEndian(payload, number, 8);
    }
    return payload;
}

// Wraps the bytes directly instead of going through EncodeBlockNumbers, so a malformed payload
// reaches the code under test unchanged.
Record RecordOf(const std::string& payload)
{
    return Record{static_cast<std::uint16_t>(RecordType::BlockNumbers), true, payload};
}

TEST(BlockNumbers, EntriesBeforeAnyRunHaveTheirPositions)
{
    // Entries 0 and 1 come before the first run and keep their positions. Entry 2 takes 5 and
    // entry 3 counts on to 6; entry 4 starts again at 9, and the last run goes on without an end.
    const std::vector<BlockNumberRun> runs{{2, 5}, {4, 9}};
    const std::vector<std::uint64_t> expected{0, 1, 5, 6, 9, 10, 11};
    for (std::uint64_t entry = 0; entry < expected.size(); ++entry)
        EXPECT_EQ(BlockNumberOf(runs, entry), expected[entry]) << "entry " << entry;
    EXPECT_EQ(BlockNumberOf({}, 7), 7u);
}

TEST(BlockNumbers, TheWriterNotesARunOnlyWhereANumberSkips)
{
    std::vector<BlockNumberRun> runs;
    // Entry 2 would follow on as 2 but has 3, which opens the run {2, 3}. Entries 3 and 4 continue
    // it, and entry 5 has 9 where 6 was due, which opens {5, 9}.
    const std::vector<std::uint64_t> numbers{0, 1, 3, 4, 5, 9};
    for (std::uint32_t entry = 0; entry < numbers.size(); ++entry)
        NoteBlockNumber(runs, entry, numbers[entry]);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].firstEntry, 2u);
    EXPECT_EQ(runs[0].number, 3u);
    EXPECT_EQ(runs[1].firstEntry, 5u);
    EXPECT_EQ(runs[1].number, 9u);
    const Record record = EncodeBlockNumbers(runs);
    EXPECT_TRUE(record.critical) << "a reader binding chunks to positions must refuse it";
    const std::optional<std::vector<BlockNumberRun>> decoded = DecodeBlockNumbers(record);
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->size(), 2u);
    EXPECT_EQ((*decoded)[1].number, 9u);
}

struct PayloadRow {
    const char* name;
    std::string payload;
    bool decodes;
};

// GoogleTest finds this by argument-dependent lookup, so a failure shows the row's name and not
// its raw payload bytes.
void PrintTo(const PayloadRow& row, std::ostream* out) { *out << row.name; }

class BlockNumbersPayload : public ::testing::TestWithParam<PayloadRow> {};

TEST_P(BlockNumbersPayload, DecodesOnlyRisingSkips)
{
    EXPECT_EQ(DecodeBlockNumbers(RecordOf(GetParam().payload)).has_value(), GetParam().decodes);
}

// A run must begin above the number its entry would have anyway. After {0, 1}, entry 3 already has
// 4, so {3, 4} skips nothing; after {0, 5} it has 8, so {3, 6} goes back. In NumberPastTheTop
// entry 0 has the largest 64-bit number, so entry 2 would wrap round to 1, and 5 would pass for a
// skip if the overflow went unnoticed.
INSTANTIATE_TEST_SUITE_P(
    Payloads, BlockNumbersPayload,
    ::testing::Values(
        PayloadRow{"OneRun", Payload({{0, 1}}), true},
        PayloadRow{"TwoRuns", Payload({{0, 1}, {3, 9}}), true},
        PayloadRow{"Empty", "", false},
        PayloadRow{"NotWholeRuns", Payload({{0, 1}}) + "x", false},
        PayloadRow{"NoSkip", Payload({{2, 2}}), false},
        PayloadRow{"GoesBack", Payload({{2, 1}}), false},
        PayloadRow{"SecondRunNoSkip", Payload({{0, 1}, {3, 4}}), false},
        PayloadRow{"SecondRunGoesBack", Payload({{0, 5}, {3, 6}}), false},
        PayloadRow{"FirstEntriesNotRising", Payload({{3, 5}, {3, 9}}), false},
        PayloadRow{"NumberPastTheTop", Payload({{0, ~std::uint64_t{0}}, {2, 5}}), false}),
    [](const ::testing::TestParamInfo<PayloadRow>& info) { return info.param.name; });

// The entries differ only in name; their count is what matters, since runs are checked against it.
std::string IndexWith(std::size_t lines, const std::vector<Record>& records)
{
    std::string text;
    for (std::size_t i = 0; i < lines; ++i)
        text += EntryLine("f" + std::to_string(i), 3, 11);
    return IndexBytes(text, records);
}

IndexRead Read(const std::string& bytes, bool inBlock)
{
    return ReadArchiveIndex(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                            inBlock);
}

TEST(BlockNumbers, AnOpenedIndexTakesThemForItsEntries)
{
    // Entry 1 takes 4, so entry 2 has 5.
    const IndexRead read = Read(IndexWith(3, {RecordOf(Payload({{1, 4}}))}), true);
    ASSERT_EQ(read.status, IndexStatus::Read);
    ASSERT_EQ(read.index.blockNumbers.size(), 1u);
    EXPECT_EQ(BlockNumberOf(read.index.blockNumbers, 2), 5u);
}

struct PlaceRow {
    const char* name;
    std::size_t lines;
    std::vector<Record> records;
    bool inBlock;
};

void PrintTo(const PlaceRow& row, std::ostream* out) { *out << row.name; }

class BlockNumbersOutOfPlace : public ::testing::TestWithParam<PlaceRow> {};

TEST_P(BlockNumbersOutOfPlace, IsDamage)
{
    const PlaceRow& row = GetParam();
    std::string bytes = IndexWith(row.lines, row.records);
    // An index outside a block is read from an area of fixed size, so the text is filled up with
    // zero bytes to that length.
    if (!row.inBlock)
        bytes.resize(IndexAreaSize, '\0');
    EXPECT_EQ(Read(bytes, row.inBlock).status, IndexStatus::Damaged);
}

// Apart from Malformed, each record here decodes on its own, and its surroundings make it damage.
// With three entries, 0 to 2, a run from entry 3 covers none. In NumbersPastTheTop entry 1 has the
// largest number and entry 2 would overflow, which shows only once the entry count is known.
INSTANTIATE_TEST_SUITE_P(
    Places, BlockNumbersOutOfPlace,
    ::testing::Values(
        PlaceRow{"InTheArea", 3, {RecordOf(Payload({{1, 4}}))}, false},
        PlaceRow{"TwoRecords", 3, {RecordOf(Payload({{1, 4}})), RecordOf(Payload({{2, 9}}))}, true},
        PlaceRow{"RunPastTheLastEntry", 3, {RecordOf(Payload({{3, 4}}))}, true},
        PlaceRow{"NumbersPastTheTop", 3, {RecordOf(Payload({{1, ~std::uint64_t{0}}}))}, true},
        PlaceRow{"Malformed", 3, {RecordOf(Payload({{1, 1}}))}, true}),
    [](const ::testing::TestParamInfo<PlaceRow>& info) { return info.param.name; });

TEST(BlockNumbers, AReaderThatDoesNotKnowThemNeedsANewerVersion)
{
    const std::string extension = EncodeExtension({EncodeBlockNumbers({{1, 4}})});
    // The record types this reader knows, with BlockNumbers left out. The record itself is well
    // formed, so the missing type alone must lead to TooNew; adding it here would defeat the test.
    const std::vector<RecordType> before{RecordType::RelativePaths, RecordType::Folder,
                                         RecordType::EntryAttributes, RecordType::SymbolicLink,
                                         RecordType::IndexBlock, RecordType::PieceTable,
                                         RecordType::SealedIndex};
    EXPECT_EQ(ReadExtension(reinterpret_cast<const unsigned char*>(extension.data()),
                            extension.size(), before)
                  .status,
              ExtensionStatus::TooNew);
}

}  // namespace
