// SPDX-License-Identifier: MIT
// An archive's whole index as the writer lays it out and every reader takes it: entry
// lines and their extension in the area, or in an index block the area points at; the
// rule every stored path meets, applied the same way on both sides.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/format/archive_format.h"
#include "engine/format/archive_index.h"
#include "engine/format/padded_length.h"
#include "engine/format/stored_path.h"

namespace {

using namespace format;

// Lays out index bytes in memory with the format's own encoders, parses them with ReadArchiveIndex
// and compares the status, entries and records, so no file is needed. Area gives lines and records
// the full length of an index area, and Read parses such bytes, or those of an index block when
// inBlock is set. Tables of rows then cover the indexes that are refused and the path rule, the
// latter both for a whole path and for an item within a folder.
IndexRead Read(const std::string& bytes, bool inBlock = false)
{
    // This copy is gone when the caller looks at the result, so the result may not point into it.
    std::vector<unsigned char> copy(bytes.begin(), bytes.end());
    return ReadArchiveIndex(copy.data(), copy.size(), inBlock);
}

std::string Area(const std::string& lines, const std::vector<Record>& records)
{
    std::string area = IndexBytes(lines, records);
    // Zeros fill the rest of the area. A longer index would be cut here, but the ones in these
    // tests are far shorter.
    area.resize(IndexAreaSize, '\0');
    return area;
}

// Entry 0 has 10 bytes stored as 12, entry 1 has 3 stored as 11. The records in the tests refer to
// entries by these positions, counted from 0.
const std::string TwoLines =
    EntryLine("photos/2024/a.jpg", 10, 12) + EntryLine("photos/b.txt", 3, 11);

// Where the extension starts behind these lines: right after the NUL that ends the text.
std::size_t ExtensionAt(const std::string& lines)
{
    return IndexBytes(lines, {}).size() + 1;
}

std::string Flipped(std::string bytes, std::size_t at)
{
    bytes[at] ^= 1;
    return bytes;
}

TEST(ArchiveIndex, WithoutAnExtensionItIsThePlainLayout)
{
    const std::string area = Area(TwoLines, {});
    // With no records nothing follows the end marker but padding, so the text up to the first zero
    // byte is the whole index.
    EXPECT_EQ(area.substr(0, area.find('\0')), "*IDX*\n" + TwoLines + "*EIDX*");
    const IndexRead read = Read(area);
    ASSERT_EQ(read.status, IndexStatus::Read);
    EXPECT_FALSE(read.index.relativePaths);
    ASSERT_EQ(read.index.entries.size(), 2u);
    // Read as the plain layout's readers read it: the part after the last '/'.
    EXPECT_EQ(read.index.entries[0].name, "a.jpg");
    EXPECT_EQ(read.index.entries[1].name, "b.txt");
    EXPECT_TRUE(read.index.attributes.empty());
}

// The area as the writers leave it: the text alone, or with its extension, then zeros up
// to the area's end; an index block's bytes end with the extension, or may end in zeros.
TEST(ArchiveIndex, ZeroFillerAfterTheTextOrTheExtensionIsRead)
{
    EXPECT_EQ(Read(Area(TwoLines, {})).status, IndexStatus::Read);
    EXPECT_EQ(Read(Area(TwoLines, {RelativePathsRecord()})).status, IndexStatus::Read);
    EXPECT_EQ(Read(IndexBytes(TwoLines, {RelativePathsRecord()}), true).status,
              IndexStatus::Read);
    EXPECT_EQ(Read(IndexBytes(TwoLines, {RelativePathsRecord()}) + std::string(9, '\0'), true)
                  .status,
              IndexStatus::Read);
    // A text that fills the area has nothing after it.
    std::string full = "*IDX*\n" + TwoLines + "*EIDX*";
    full.insert(6, std::string(IndexAreaSize - full.size(), 'n'));
    EXPECT_EQ(Read(full).status, IndexStatus::Read);
}

TEST(ArchiveIndex, TheExtensionAddsPathsFoldersAttributesAndLinks)
{
    const IndexRead read = Read(Area(
        TwoLines, {RelativePathsRecord(), Encode(FolderRecord{"photos", 0750, 100}),
                   Encode(FolderRecord{"photos/2024", 0700, 200}),
                   Encode(EntryAttributesRecord{1, {{0755, -5}}}),
                   Encode(SymbolicLinkRecord{"photos/latest", "2024/a.jpg"})}));
    ASSERT_EQ(read.status, IndexStatus::Read);
    EXPECT_TRUE(read.index.relativePaths);
    ASSERT_EQ(read.index.entries.size(), 2u);
    // The relative paths record makes the reader keep the whole path; without it the same line is
    // read as "a.jpg".
    EXPECT_EQ(read.index.entries[0].name, "photos/2024/a.jpg");
    EXPECT_EQ(read.index.entries[0].size, 10);
    EXPECT_EQ(read.index.entries[0].storedSize, 12);
    // There is one slot for each entry, whether or not a record covers it. The record starts at
    // entry 1 and holds one item, so slot 0 stays empty and slot 1 is set.
    ASSERT_EQ(read.index.attributes.size(), 2u);
    EXPECT_FALSE(read.index.attributes[0]);
    ASSERT_TRUE(read.index.attributes[1]);
    EXPECT_EQ(read.index.attributes[1]->bits, 0755);
    // The time is signed, and a negative one must come back unchanged.
    EXPECT_EQ(read.index.attributes[1]->time, -5);
    ASSERT_EQ(read.index.folders.size(), 2u);
    EXPECT_EQ(read.index.folders[1].path, "photos/2024");
    ASSERT_EQ(read.index.links.size(), 1u);
    EXPECT_EQ(read.index.links[0].target, "2024/a.jpg");
}

// Piece tables are hints: one for an entry the index does not have, or one that cannot
// be read, is passed over without damaging the index; the others are kept in order.
TEST(ArchiveIndex, PieceTablesThatCannotBeUsedArePassedOver)
{
    // Put together by hand to get a payload that is no valid table. The false marks the record as
    // not critical.
    const Record unreadable{static_cast<std::uint16_t>(RecordType::PieceTable), false, "\x01\x05"};
    const IndexRead read =
        Read(Area(TwoLines, {RelativePathsRecord(), Encode(PieceTableRecord{1, {7, 9}}),
                             Encode(PieceTableRecord{2, {7, 9}}), unreadable,
                             Encode(PieceTableRecord{0, {4, 4, 4}})}));
    ASSERT_EQ(read.status, IndexStatus::Read);
    // Of four tables two remain: the one for entry 2 goes because the index has only entries 0 and
    // 1, and the unreadable one goes too. The rest keep the order of their records, entry 1 before
    // entry 0, and are not sorted.
    ASSERT_EQ(read.index.pieceTables.size(), 2u);
    EXPECT_EQ(read.index.pieceTables[0].entry, 1u);
    EXPECT_EQ(read.index.pieceTables[0].lengths, (std::vector<std::uint32_t>{7, 9}));
    EXPECT_EQ(read.index.pieceTables[1].entry, 0u);
    EXPECT_EQ(read.index.pieceTables[1].lengths, (std::vector<std::uint32_t>{4, 4, 4}));
}

TEST(ArchiveIndex, AnAreaCanPointAtAnIndexBlock)
{
    const std::string area = AreaPointingAt(IndexBlockRecord{5000, 90000}, IndexAreaSize);
    ASSERT_EQ(area.size(), static_cast<std::size_t>(IndexAreaSize));
    // A reader of the plain layout finds no entry.
    EXPECT_EQ(area.substr(0, area.find('\0')), "*IDX*\n*EIDX*");
    const IndexRead read = Read(area);
    ASSERT_EQ(read.status, IndexStatus::InBlock);
    EXPECT_EQ(read.block.storedSize, 5000u);
    EXPECT_EQ(read.block.size, 90000u);
    EXPECT_TRUE(read.index.entries.empty());

    // The block itself holds the index, and may not point further.
    const IndexRead inBlock = Read(IndexBytes(TwoLines, {RelativePathsRecord()}), true);
    ASSERT_EQ(inBlock.status, IndexStatus::Read);
    EXPECT_EQ(inBlock.index.entries.size(), 2u);
    EXPECT_EQ(Read(IndexBytes("", {Encode(IndexBlockRecord{1, 1})}), true).status,
              IndexStatus::Damaged);
    // Its folders and links need relative paths there too.
    EXPECT_EQ(Read(IndexBytes(TwoLines, {Encode(FolderRecord{"photos", 0750, 100})}), true).status,
              IndexStatus::Damaged);
}

struct RefusedRow {
    const char* name;
    std::string bytes;
    IndexStatus status;
};

class ArchiveIndexRefusalTest : public ::testing::TestWithParam<RefusedRow> {};

TEST_P(ArchiveIndexRefusalTest, RefusesWhatTheIndexCannotBe)
{
    const IndexRead read = Read(GetParam().bytes);
    EXPECT_EQ(read.status, GetParam().status);
    // The lines themselves are well formed in most rows, yet none of their entries may come back,
    // so a caller cannot go on with half an index.
    EXPECT_TRUE(read.index.entries.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Index, ArchiveIndexRefusalTest,
    ::testing::Values(
        RefusedRow{"AttributesPastTheEntries",
                   Area(TwoLines, {Encode(EntryAttributesRecord{1, {{0644, 0}, {0644, 0}}})}),
                   IndexStatus::Damaged},
        RefusedRow{"AttributesStartPastTheEntries",
                   Area(TwoLines, {Encode(EntryAttributesRecord{3, {}})}), IndexStatus::Damaged},
        RefusedRow{"RelativePathsWithAPayload",
                   Area(TwoLines, {Record{1, false, "x"}}), IndexStatus::Damaged},
        // The area pointing at a block holds no line: older readers would unpack them.
        RefusedRow{"LinesBesideAnIndexBlock", Area(TwoLines, {Encode(IndexBlockRecord{10, 100})}),
                   IndexStatus::Damaged},
        // Folders and links speak of paths; names without relative paths are flat.
        RefusedRow{"FolderWithoutRelativePaths",
                   Area(TwoLines, {Encode(FolderRecord{"photos", 0750, 100})}),
                   IndexStatus::Damaged},
        RefusedRow{"LinkWithoutRelativePaths",
                   Area(TwoLines, {Encode(SymbolicLinkRecord{"latest", "a.jpg"})}),
                   IndexStatus::Damaged},
        RefusedRow{"FolderWithoutRelativePathsEvenWithoutLines",
                   Area("", {Encode(FolderRecord{"photos", 0750, 100})}), IndexStatus::Damaged},
        RefusedRow{"IndexBlockBeyondTheCap",
                   Area("", {Encode(IndexBlockRecord{10, MostIndexBlockBytes + 1})}),
                   IndexStatus::Damaged},
        RefusedRow{"DamagedExtension",
                   "*IDX*\n" + TwoLines + "*EIDX*" + std::string("\0QPX\x1a\x01", 6) +
                       std::string(100, '\0'),
                   IndexStatus::Damaged},
        RefusedRow{"CriticalRecordOfALaterVersion", Area(TwoLines, {Record{77, true, ""}}),
                   IndexStatus::TooNew},
        // After the NUL: zero filler, or a well-formed extension and zero filler.
        RefusedRow{"ExtensionMagicFlipped", Flipped(Area(TwoLines, {RelativePathsRecord()}),
                                                    ExtensionAt(TwoLines)),
                   IndexStatus::Damaged},
        RefusedRow{"JunkInTheFiller", Flipped(Area(TwoLines, {}), IndexAreaSize - 1),
                   IndexStatus::Damaged},
        RefusedRow{"JunkRightAfterTheNul", Flipped(Area(TwoLines, {}), ExtensionAt(TwoLines)),
                   IndexStatus::Damaged},
        RefusedRow{"JunkAfterTheExtension",
                   Flipped(Area(TwoLines, {RelativePathsRecord()}),
                           IndexBytes(TwoLines, {RelativePathsRecord()}).size()),
                   IndexStatus::Damaged},
        RefusedRow{"JunkAfterAnIndexBlocksExtension",
                   IndexBytes(TwoLines, {RelativePathsRecord()}) + "x", IndexStatus::Damaged}),
    [](const ::testing::TestParamInfo<RefusedRow>& info) { return std::string(info.param.name); });

struct PathRow {
    const char* name;
    std::string path;
    bool storable;
};

class StoredPathTest : public ::testing::TestWithParam<PathRow> {};

TEST_P(StoredPathTest, OneRuleForWriterAndReader)
{
    EXPECT_EQ(IsStorablePath(GetParam().path), GetParam().storable) << GetParam().path;
}

// Colons and bytes above 0x7F are allowed, while control bytes, 0x7F and backslashes are not. Of
// the names made of dots only "." and ".." are refused, so "..." passes. The Nul row needs its
// explicit length 3: without it the string would be just "a", which is storable.
INSTANTIATE_TEST_SUITE_P(
    Paths, StoredPathTest,
    ::testing::Values(
        PathRow{"PlainName", "a.jpg", true}, PathRow{"NestedPath", "photos/2024/a.jpg", true},
        PathRow{"ColonsAndMaildirNames", "cur/1700000000.M1P2.host:2,S", true},
        PathRow{"TimeOfDay", "12:30.log", true}, PathRow{"Utf8", "f\xc3\xbcr/\xe6\x97\xa5.txt", true},
        PathRow{"DotFile", ".profile", true}, PathRow{"ThreeDots", ".../x", true},
        PathRow{"Empty", "", false}, PathRow{"Absolute", "/etc/passwd", false},
        PathRow{"EmptyPart", "a//b", false}, PathRow{"TrailingSlash", "a/", false},
        PathRow{"DotPart", "a/./b", false}, PathRow{"DotDotPart", "a/../../b", false},
        PathRow{"OnlyDotDot", "..", false}, PathRow{"Backslash", "a\\b", false},
        PathRow{"Tab", "a\tb", false}, PathRow{"LineFeed", "a\nb", false},
        PathRow{"Nul", std::string("a\0b", 3), false}, PathRow{"Escape", "a\x1b[31mb", false},
        PathRow{"Delete", "a\x7f", false},
        PathRow{"LongestPart", std::string(MostPartBytes, 'p'), true},
        PathRow{"PartTooLong", std::string(MostPartBytes + 1, 'p'), false},
        PathRow{"LongestPath", [] {
                    // 16 parts of the longest length: 4,095 bytes with their slashes.
                    std::string path(MostPartBytes, 'p');
                    // The first part has 255 bytes and each pass adds 256, so 15 passes give 255 +
                    // 3,840 = 4,095. The row relies on this meeting MostPathBytes exactly; with
                    // other limits the loop could step past it.
                    while (path.size() < MostPathBytes)
                        path += "/" + std::string(MostPartBytes, 'p');
                    return path;
                }(), true},
        PathRow{"PathTooLong", [] {
                    std::string path;
                    // Each pass adds 9 bytes. After 455 passes the path has 4,095, which is still
                    // allowed, so one more follows and gives 4,104. The parts are short, so only
                    // the total length can refuse this path.
                    while (path.size() <= MostPathBytes)
                        path += "abcdefgh/";
                    // The last "x" keeps the path from ending in a slash, which would be refused
                    // for another reason.
                    return path + "x";
                }(), false}),
    [](const ::testing::TestParamInfo<PathRow>& info) { return std::string(info.param.name); });

// The walk's check of an item in a folder it found storable, against the whole path's.
struct InsideRow {
    const char* name;
    std::string folder;
    std::string item;
    bool storable;
};

class StoredInsideTest : public ::testing::TestWithParam<InsideRow> {};

TEST_P(StoredInsideTest, AsTheWholePath)
{
    const InsideRow& row = GetParam();
    // IsStorableInside is meant for a folder already found storable, so a row with a bad folder
    // would prove nothing.
    ASSERT_TRUE(IsStorablePath(row.folder));
    EXPECT_EQ(IsStorableInside(row.folder, row.item), row.storable) << row.item;
    // Both checks must agree, or the walk could accept an item whose whole path the rule refuses.
    EXPECT_EQ(IsStorablePath(row.folder + "/" + row.item), row.storable) << row.item;
}

// A folder of parts of 100 bytes that leaves room for an item of room bytes.
std::string FolderLeaving(std::size_t room)
{
    std::string folder = std::string(100, 'p');
    // 101 is a slash and a part, the 1 is the slash before the item. With room 10 and a limit of
    // 4,095 the loop goes on while the folder has at most 3,983 bytes, and stops at 100 + 39 × 101
    // = 4,039.
    while (folder.size() + 101 + 1 + room <= MostPathBytes)
        folder += "/" + std::string(100, 'p');
    // The 2 covers the slash before this last part and the one before the item. With room 10 that
    // leaves 4,095 - 4,039 - 2 - 10 = 44 bytes, so the folder has 4,084 and an item of 10 ends the
    // path at exactly 4,095.
    return folder + "/" + std::string(MostPathBytes - folder.size() - 2 - room, 'q');
}

// The last two rows share one folder and differ by a single byte of the item, 4,095 against 4,096
// in all. Their parts are well below the limit for a part, so the length of the whole path
// decides.
INSTANTIATE_TEST_SUITE_P(
    Items, StoredInsideTest,
    ::testing::Values(
        InsideRow{"PlainName", "photos/2024", "a.jpg", true},
        InsideRow{"DotsInAName", "a", "..b", true}, InsideRow{"Dot", "a", ".", false},
        InsideRow{"DotDot", "a/b", "..", false}, InsideRow{"Empty", "a", "", false},
        InsideRow{"Backslash", "a", "b\\c", false},
        InsideRow{"Escape", "a", "b\x1b", false}, InsideRow{"Delete", "a", "\x7f", false},
        InsideRow{"LongestPart", "a", std::string(MostPartBytes, 'p'), true},
        InsideRow{"PartTooLong", "a", std::string(MostPartBytes + 1, 'p'), false},
        InsideRow{"FillsThePath", FolderLeaving(10), std::string(10, 'x'), true},
        InsideRow{"OneBytePastThePath", FolderLeaving(10), std::string(11, 'x'), false}),
    [](const ::testing::TestParamInfo<InsideRow>& info) { return std::string(info.param.name); });

// Padmé, as a sealed index is padded and its size shown: lengths below 8 stay, the rest
// round up to a multiple of 2^(E - S) for E = floor(log2 L), S = floor(log2 E) + 1.
struct PadmeRow {
    std::uint64_t length;
    std::uint64_t padded;
};

class PadmeTest : public ::testing::TestWithParam<PadmeRow> {};

TEST_P(PadmeTest, RoundsUpToTheLengthsLeadingBits)
{
    EXPECT_EQ(Padme(GetParam().length), GetParam().padded);
}

INSTANTIATE_TEST_SUITE_P(Lengths, PadmeTest,
                         ::testing::Values(PadmeRow{0, 0}, PadmeRow{1, 1}, PadmeRow{7, 7},
                                           PadmeRow{8, 8}, PadmeRow{9, 10}, PadmeRow{15, 16},
                                           PadmeRow{17, 18}, PadmeRow{100, 104},
                                           PadmeRow{1000, 1024}, PadmeRow{1025, 1088},
                                           PadmeRow{104585, 106496},
                                           PadmeRow{MostIndexBlockBytes - 1, MostIndexBlockBytes},
                                           PadmeRow{MostIndexBlockBytes, MostIndexBlockBytes}));

TEST(Padme, AddsAtMostAFewPercentAndIsItsOwnPadding)
{
    std::uint64_t before = 0;
    for (std::uint64_t length = 1; length < 300000; ++length) {
        const std::uint64_t padded = Padme(length);
        ASSERT_GE(padded, length);
        ASSERT_LE(padded * 100, length * 112) << length;
        ASSERT_EQ(Padme(padded), padded) << length;
        ASSERT_GE(padded, before) << length;
        before = padded;
    }
}

}  // namespace
