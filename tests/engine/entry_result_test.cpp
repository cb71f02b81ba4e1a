// SPDX-License-Identifier: MIT
// What an extraction's result says of each entry beyond its outcome: where a damaged one is
// damaged, and the system's reason for one that could not be written.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/extraction_fixture.h"

namespace {

using namespace extraction;

// An archive of "good" (which extracts) and one entry "x" made as the row says.
struct EntryRow {
    const char* name;
    // Both functions get the same compressed Good, so the index and the blocks agree on the first
    // entry, and whatever a row gets wrong concerns "x" alone.
    std::function<std::string(const std::string& good, const std::string& goodBlock)> index;
    std::function<std::string(const std::string& goodBlock)> blocks;
    EntryOutcome outcome;
    DamagedAt damagedAt;
};

// GoogleTest finds this by its name and argument types, and a failed row is then shown by its
// name, not as a dump of its bytes.
void PrintTo(const EntryRow& row, std::ostream* out) { *out << row.name; }

// WithParamInterface adds only the parameter; TestWithParam would bring in a second testing::Test
// beside the one ExtractorTest already has.
class EntryResultTest : public ExtractorTest, public testing::WithParamInterface<EntryRow> {};

const std::string Good = TextLike(20);
const std::string Other = "other content";

std::string GoodLine(const std::string& good, const std::string& block)
{
    return Line("good", Sizes(good, block));
}

TEST_P(EntryResultTest, SaysWhereAnEntryIsDamaged)
{
    const EntryRow& row = GetParam();
    const std::string goodBlock = CompressLevel4(Good);
    Open(Image(row.blocks(goodBlock), IndexText(row.index(Good, goodBlock))));

    const ExtractResult result = engine->Extract(folder, Password, &progress, ExtractOptions{});
    // The run ends as Done even with a damaged entry: damage is told per entry, and "x" still has
    // its place after "good".
    ASSERT_EQ(result.status, ExtractStatus::Done);
    ASSERT_EQ(result.entries.size(), 2u);
    EXPECT_EQ(result.entries[0].outcome, EntryOutcome::Extracted);
    EXPECT_EQ(result.entries[1].outcome, row.outcome);
    EXPECT_EQ(result.entries[1].damagedAt, row.damagedAt);
    // The reason is kept for failures of the system, and here the archive itself is at fault.
    EXPECT_TRUE(result.entries[1].systemReason.empty());
}

const EntryRow Rows[] = {
    {"ABlockThatDoesNotInflate",
     [](const std::string& good, const std::string& block) {
         // The sizes are those of the undamaged block, which the flipped bit below leaves true, so
         // only inflating can find the damage.
         return GoodLine(good, block) + Line("x", Sizes(Other, CompressLevel4(Other)));
     },
     [](const std::string& block) {
         std::string other = CompressLevel4(Other);
         // A zlib header takes bytes 0 and 1, so byte 3 lies in the compressed data behind it.
         other[3] ^= 0x40;
         return block + other;
     },
     EntryOutcome::Damaged, DamagedAt::Block},
    {"ANameThatLeavesTheFolder",
     [](const std::string& good, const std::string& block) {
         // Sizes and block are good here, which leaves the name as the only fault.
         return GoodLine(good, block) + Line("..", Sizes(Other, CompressLevel4(Other)));
     },
     [](const std::string& block) { return block + CompressLevel4(Other); },
     EntryOutcome::Damaged, DamagedAt::Name},
    {"SizesNoBlockGives",
     [](const std::string& good, const std::string& block) {
         // A zlib stream needs two header bytes and a four-byte checksum, so neither 1 nor 0 bytes
         // can hold one.
         return GoodLine(good, block) + Line("x", "1|0");
     },
     [](const std::string& block) { return block; }, EntryOutcome::Damaged, DamagedAt::Sizes},
    {"NoSizesAtAll",
     [](const std::string& good, const std::string& block) {
         return GoodLine(good, block) + "x\n";
     },
     [](const std::string& block) { return block; }, EntryOutcome::Damaged, DamagedAt::Sizes},
};

INSTANTIATE_TEST_SUITE_P(Extractor, EntryResultTest, testing::ValuesIn(Rows),
                         [](const testing::TestParamInfo<EntryRow>& info) {
                             // GoogleTest takes only letters, digits and underscores here, and
                             // each name once.
                             return std::string(info.param.name);
                         });

TEST_F(ExtractorTest, AnEntryNotWrittenCarriesTheSystemsReason)
{
    Open(Image({{"a", "alpha"}, {"b", "beta"}}));
    // A folder with something inside stands at the entry's name: no file takes its place.
    std::filesystem::create_directories(std::filesystem::path(folder) / "b" / "inside");

    const ExtractResult result = engine->Extract(folder, Password, &progress, ExtractOptions{});
    ASSERT_EQ(result.status, ExtractStatus::Done);
    ASSERT_EQ(result.entries.size(), 2u);
    EXPECT_EQ(result.entries[0].outcome, EntryOutcome::Extracted);
    // NotWritten, not Damaged: the entry's data is good, and "a" before it is extracted all the
    // same.
    EXPECT_EQ(result.entries[1].outcome, EntryOutcome::NotWritten);
    // The wording is the system's own, so the test asks only that there is some.
    EXPECT_FALSE(result.entries[1].systemReason.empty());
}

}  // namespace
