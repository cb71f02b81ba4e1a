// SPDX-License-Identifier: MIT
// The index extension: what the writer encodes reads back the same, and whatever is
// damaged, cut short, from a later version or critical and unknown is told apart and
// never read past its bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <zlib.h>

#include "engine/format/index_extension.h"

namespace {

using namespace format;

// Tests the extension's encoding from both ends. Records from the writer go through Encode,
// EncodeExtension and Read and are then decoded and compared, while RecordBytes, Extension and
// Sealed build the same layout by hand, so that a length, version or flag can be wrong under a
// correct checksum. The decoder tables skip that framing and hand a Record straight to the Decode
// functions. This list is what Read tells the reader it knows; piece tables are not in it, as
// their tests do not go through Read.
const std::vector<RecordType> AllTypes{RecordType::RelativePaths, RecordType::Folder,
                                       RecordType::EntryAttributes, RecordType::SymbolicLink,
                                       RecordType::IndexBlock};

// The copy is gone once this returns, yet callers decode the records afterwards, so the records
// must own their payloads and not point into the bytes given here.
ExtensionContents Read(const std::string& bytes, const std::vector<RecordType>& known = AllTypes)
{
    // An exact copy on the heap, so that a read past the end shows under the sanitizers.
    std::vector<unsigned char> copy(bytes.begin(), bytes.end());
    // For empty input data() may be null, so the size of zero alone must keep the reader from
    // touching it.
    return ReadExtension(copy.data(), copy.size(), known);
}

TEST(IndexExtension, EveryRecordReadsBackAsWritten)
{
    const FolderRecord folder{"photos/2024", 0755, -86400};
    const EntryAttributesRecord attributes{3, {{0644, 0}, {0700, 4102444800}, {0, -1}}};
    const SymbolicLinkRecord link{"photos/latest", "2024/a.jpg"};
    // Both sizes are above 4294967295, so cutting either to 32 bits would show, and they differ,
    // so swapping them would too.
    const IndexBlockRecord block{123456789012, 9876543210};
    // The records come back in the order they are listed here, and the checks below find them by
    // that position.
    std::string extension = EncodeExtension(
        {RelativePathsRecord(), Encode(folder), Encode(attributes), Encode(link), Encode(block)});
    // The filler after it is not looked at.
    extension.append(64, '\0');

    const ExtensionContents contents = Read(extension);
    ASSERT_EQ(contents.status, ExtensionStatus::Read);
    // Fatal, because the lines below index the records.
    ASSERT_EQ(contents.records.size(), 5u);
    EXPECT_EQ(contents.records[0].type, static_cast<std::uint16_t>(RecordType::RelativePaths));
    // Not critical: a reader that does not know this type may pass over it and still use the rest.
    EXPECT_FALSE(contents.records[0].critical);

    const std::optional<FolderRecord> readFolder = DecodeFolder(contents.records[1]);
    ASSERT_TRUE(readFolder);
    EXPECT_EQ(readFolder->path, folder.path);
    EXPECT_EQ(readFolder->bits, folder.bits);
    EXPECT_EQ(readFolder->time, folder.time);

    const std::optional<EntryAttributesRecord> readAttributes =
        DecodeEntryAttributes(contents.records[2]);
    ASSERT_TRUE(readAttributes);
    EXPECT_EQ(readAttributes->firstEntry, 3u);
    ASSERT_EQ(readAttributes->attributes.size(), 3u);
    EXPECT_EQ(readAttributes->attributes[1].bits, 0700);
    EXPECT_EQ(readAttributes->attributes[1].time, 4102444800);
    EXPECT_EQ(readAttributes->attributes[2].time, -1);

    const std::optional<SymbolicLinkRecord> readLink = DecodeSymbolicLink(contents.records[3]);
    ASSERT_TRUE(readLink);
    EXPECT_EQ(readLink->path, link.path);
    EXPECT_EQ(readLink->target, link.target);

    // The writer marks the index block as critical, so a reader that does not know it has to stop;
    // a test below shows that with a shorter list of known types.
    EXPECT_TRUE(contents.records[4].critical);
    const std::optional<IndexBlockRecord> readBlock = DecodeIndexBlock(contents.records[4]);
    ASSERT_TRUE(readBlock);
    EXPECT_EQ(readBlock->storedSize, block.storedSize);
    EXPECT_EQ(readBlock->size, block.size);

    // A record decodes only as its own kind.
    EXPECT_FALSE(DecodeFolder(contents.records[3]));
    EXPECT_FALSE(DecodeIndexBlock(contents.records[1]));
}

// Lowest byte first: 300 in two bytes is 2c 01. Higher bits that do not fit are dropped without
// notice. The count may be 8 at most, since shifting a 64-bit value by 64 is undefined.
std::string LittleEndian(std::uint64_t value, std::size_t bytes)
{
    std::string out;
    for (std::size_t i = 0; i < bytes; ++i)
        out += static_cast<char>(static_cast<unsigned char>(value >> (8 * i)));
    return out;
}

// Appends the CRC-32 of everything before it, magic and version included, as four bytes. Sealing
// after a field was made wrong keeps the checksum right, so the reader has to find the wrong field
// itself.
std::string Sealed(const std::string& unsealed)
{
    const auto* bytes = reinterpret_cast<const Bytef*>(unsealed.data());
    return unsealed + LittleEndian(crc32(0, bytes, static_cast<uInt>(unsealed.size())), 4);
}

// An extension built by hand: the version, the records' length as declared, the records.
std::string Extension(std::uint64_t version, const std::string& body,
                      std::uint64_t declaredLength)
{
    // The declared length is separate from the body, so a row can claim more bytes than follow.
    return Sealed(std::string(ExtensionMagic, ExtensionMagicLength) + LittleEndian(version, 2) +
                  LittleEndian(declaredLength, 4) + body);
}

// The usual form, with a true length. The body comes first here and the version second, the other
// way round from the overload above.
std::string Extension(const std::string& body, std::uint64_t version = ExtensionVersion)
{
    return Extension(version, body, body.size());
}

// A record is a head of seven bytes (type in two, flags in one, payload length in four) and then
// the payload. Type 999 with flags 1 and payload "x" is e7 03 01 01 00 00 00 78. The lowest flag
// bit marks a critical record.
std::string RecordBytes(std::uint16_t type, std::uint8_t flags, const std::string& payload,
                        std::uint64_t declaredLength)
{
    return LittleEndian(type, 2) + LittleEndian(flags, 1) + LittleEndian(declaredLength, 4) +
           payload;
}

std::string RecordBytes(std::uint16_t type, std::uint8_t flags, const std::string& payload)
{
    return RecordBytes(type, flags, payload, payload.size());
}

// The smallest whole record, a head with no payload: 01 00 00 00 00 00 00.
const std::string Relative = RecordBytes(1, 0, "");

struct ReadRow {
    const char* name;
    std::string bytes;
    ExtensionStatus status;
    std::size_t records;  // read, when the status is Read
};

class ExtensionReadTest : public ::testing::TestWithParam<ReadRow> {};

TEST_P(ExtensionReadTest, IsToldApartAndNeverReadPast)
{
    const ReadRow& row = GetParam();
    const ExtensionContents contents = Read(row.bytes);
    EXPECT_EQ(contents.status, row.status);
    // Any status but Read must bring no records at all, even when good ones came first, as in
    // UnknownCriticalRecord.
    EXPECT_EQ(contents.records.size(), row.status == ExtensionStatus::Read ? row.records : 0u);
}

std::string Cut(std::string bytes, std::size_t by)
{
    // by must not exceed the length, or the unsigned subtraction wraps to a huge size.
    bytes.resize(bytes.size() - by);
    return bytes;
}

std::string Flipped(std::string bytes, std::size_t at)
{
    // One changed bit is enough, as CRC-32 detects every single-bit error.
    bytes[at] ^= 0x20;
    return bytes;
}

// CutInItsChecksum leaves two of the four checksum bytes. The length 0xFFFFFFFF would wrap if it
// were added to an offset in 32 bits. PayloadPastTheRecords has a true outer length, but its
// record claims 1000 bytes where 3 follow. RecordHeadCut has two of a head's seven bytes. In
// UnknownRecordPassedOver the unknown record comes first, so the reader must use its length to
// step to the known one, and only that one is counted.
INSTANTIATE_TEST_SUITE_P(
    Extension, ExtensionReadTest,
    ::testing::Values(
        ReadRow{"NothingAfterTheText", "", ExtensionStatus::Absent, 0},
        ReadRow{"ZeroFiller", std::string(100, '\0'), ExtensionStatus::Absent, 0},
        ReadRow{"HandBuiltMatchesTheWriter", Extension(Relative), ExtensionStatus::Read, 1},
        ReadRow{"NoRecords", Extension(""), ExtensionStatus::Read, 0},
        ReadRow{"CutInItsHead", Extension(Relative).substr(0, 7), ExtensionStatus::Damaged, 0},
        ReadRow{"CutInItsChecksum", Cut(Extension(Relative), 2), ExtensionStatus::Damaged, 0},
        ReadRow{"ChecksumWrong", Flipped(Extension(RecordBytes(2, 0, "0123456789ab")), 20),
                ExtensionStatus::Damaged, 0},
        ReadRow{"RecordsLongerThanTheBytes", Extension(ExtensionVersion, Relative, 0xFFFFFFFF),
                ExtensionStatus::Damaged, 0},
        ReadRow{"PayloadPastTheRecords", Extension(RecordBytes(2, 0, "abc", 1000)),
                ExtensionStatus::Damaged, 0},
        ReadRow{"RecordHeadCut", Extension(std::string("\x01\x00", 2)), ExtensionStatus::Damaged,
                0},
        ReadRow{"VersionZero", Extension(Relative, 0), ExtensionStatus::Damaged, 0},
        ReadRow{"LaterVersion", Extension(Relative, ExtensionVersion + 1), ExtensionStatus::TooNew,
                0},
        ReadRow{"UnknownCriticalRecord", Extension(Relative + RecordBytes(999, 1, "x")),
                ExtensionStatus::TooNew, 0},
        ReadRow{"UnknownRecordPassedOver", Extension(RecordBytes(999, 0, "x") + Relative),
                ExtensionStatus::Read, 1}),
    [](const ::testing::TestParamInfo<ReadRow>& info) { return std::string(info.param.name); });

TEST(IndexExtension, ACriticalRecordThisReaderDoesNotKnowNeedsANewerOne)
{
    const std::string extension = EncodeExtension({Encode(IndexBlockRecord{1, 2})});
    std::vector<unsigned char> bytes(extension.begin(), extension.end());
    // With AllTypes these bytes would be read; here the list has only Folder, so the critical
    // index block must end the reading.
    EXPECT_EQ(ReadExtension(bytes.data(), bytes.size(), {RecordType::Folder}).status,
              ExtensionStatus::TooNew);
}

struct DecodeRow {
    const char* name;
    // Built directly as type, critical flag and payload, so nothing has checked it before the
    // decoders do.
    Record record;
};

class RecordDecodeTest : public ::testing::TestWithParam<DecodeRow> {};

// All four decoders must refuse each row: the one for the row's type because of the payload, the
// others because of the type.
TEST_P(RecordDecodeTest, RefusesWhatIsNotOfItsKind)
{
    const Record& record = GetParam().record;
    EXPECT_FALSE(DecodeFolder(record));
    EXPECT_FALSE(DecodeEntryAttributes(record));
    EXPECT_FALSE(DecodeSymbolicLink(record));
    EXPECT_FALSE(DecodeIndexBlock(record));
}

// The type numbers must match the decoder meant: with a wrong one the row would still pass,
// refused by type with its payload untested. One item of attributes takes ten bytes, two for bits
// and eight for time, so the nine in AttributesNotWhole fall one short. 04755 and 01777 have bits
// above 0777. LinkPathPastTheEnd claims a path of 50 bytes where 5 follow.
INSTANTIATE_TEST_SUITE_P(
    Extension, RecordDecodeTest,
    ::testing::Values(
        DecodeRow{"FolderWithSetIdBits", {2, false, LittleEndian(04755, 2) + LittleEndian(0, 8)}},
        DecodeRow{"FolderCut", {2, false, LittleEndian(0755, 2)}},
        DecodeRow{"AttributesNotWhole", {3, false, LittleEndian(0, 4) + "123456789"}},
        DecodeRow{"AttributesWithStickyBit",
                  {3, false, LittleEndian(0, 4) + LittleEndian(01777, 2) + LittleEndian(0, 8)}},
        DecodeRow{"LinkPathPastTheEnd", {4, false, LittleEndian(50, 4) + "short"}},
        DecodeRow{"IndexBlockTooLong", {5, true, std::string(17, '\x01')}},
        DecodeRow{"UnknownType", {42, false, std::string(16, '\0')}}),
    [](const ::testing::TestParamInfo<DecodeRow>& info) { return std::string(info.param.name); });

// A piece table reads back as written (lengths of one, two and three bytes), and one
// whose numbers run past the payload, are longer than needed or than 32 bits, or whose
// lengths cannot be a piece's, is refused before anything is sized by it.
struct PieceTableRow {
    const char* name;
    // Numbers are stored seven bits to a byte, lowest first, with the top bit set on every byte
    // but the last. The bytes ac 02 are 44 + 2 * 128 = 300.
    std::string payload;
    std::optional<std::vector<std::uint32_t>> lengths;  // none: refused
};

class PieceTableDecodeTest : public ::testing::TestWithParam<PieceTableRow> {};

TEST_P(PieceTableDecodeTest, ReadsOnlyWhatIsWhole)
{
    const std::optional<PieceTableRecord> table = DecodePieceTable({6, false, GetParam().payload});
    // Fatal, because the expected lengths are dereferenced below and exist only for rows that
    // decode.
    ASSERT_EQ(table.has_value(), GetParam().lengths.has_value());
    if (table) {
        EXPECT_EQ(table->entry, 300u);
        EXPECT_EQ(table->lengths, *GetParam().lengths);
    }
}

// Entry 300 (two bytes), then the count and the lengths.
const std::string Entry300 = "\xac\x02";

// The bytes ff ff 7f are 2097151, the most that three bytes hold, and 80 80 80 01 is one more,
// equal to MostPieceLength; 81 80 80 01 is one past that. CountPastTheBytesLeft claims 65535
// lengths with two bytes left, and as a length takes at least one byte, that can be refused before
// any memory is set aside. EntryPastThirtyTwoBits has five full groups of seven, 35 bits.
// ZeroLength adds its zero byte as a counted string because a literal would end there.
INSTANTIATE_TEST_SUITE_P(
    Extension, PieceTableDecodeTest,
    ::testing::Values(
        PieceTableRow{"ThreeLengths", Entry300 + "\x03\x7f\x80\x01\xff\xff\x7f",
                      std::vector<std::uint32_t>{127, 128, 2097151}},
        PieceTableRow{"LargestLength", Entry300 + "\x01\x80\x80\x80\x01",
                      std::vector<std::uint32_t>{MostPieceLength}},
        PieceTableRow{"LengthTooLarge", Entry300 + "\x01\x81\x80\x80\x01", std::nullopt},
        PieceTableRow{"ZeroLength", Entry300 + "\x02\x05" + std::string(1, '\0'), std::nullopt},
        PieceTableRow{"CountPastTheBytesLeft", Entry300 + "\xff\xff\x03\x01\x01", std::nullopt},
        PieceTableRow{"FewerLengthsThanCounted", Entry300 + "\x03\x01\x01", std::nullopt},
        PieceTableRow{"BytesAfterTheLengths", Entry300 + "\x01\x01\x01", std::nullopt},
        PieceTableRow{"NumberCutShort", Entry300 + "\x01\x80", std::nullopt},
        PieceTableRow{"LongerFormThanNeeded", Entry300 + "\x01\x85\x00", std::nullopt},
        PieceTableRow{"EntryPastThirtyTwoBits", std::string("\xff\xff\xff\xff\x7f\x01\x01"),
                      std::nullopt},
        PieceTableRow{"Empty", std::string(), std::nullopt}),
    [](const ::testing::TestParamInfo<PieceTableRow>& info) { return std::string(info.param.name); });

}  // namespace
