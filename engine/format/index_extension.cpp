// SPDX-License-Identifier: MIT
#include "engine/format/index_extension.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "engine/format/byte_cursor.h"

namespace format {

namespace {

// Frames typed records into a checksummed extension and reads them back, and packs each record
// type's fields into a payload and out again. When writing, the Encode functions make records and
// AppendExtension frames them; when reading, ReadExtension checks the frame and passes on the
// records of known types, which the matching Decode function then takes apart. The two layers fail
// separately: a bad frame gives a status for the whole extension, a bad payload gives nothing from
// its decoder. Each encoder and its decoder must agree on field order and widths, since payloads
// carry no field names.
constexpr std::uint8_t CriticalFlag = 0x01;
constexpr std::uint16_t PermissionBits = 0777;

std::uint32_t Crc32(const unsigned char* bytes, std::size_t length)
{
    // crc32_z takes a size_t, where zlib's plain crc32 takes a uInt that could cut a long length
    // short. The inner call gives the checksum's starting value.
    return static_cast<std::uint32_t>(crc32_z(crc32_z(0, nullptr, 0), bytes, length));
}

bool IsKnown(std::uint16_t type, const std::vector<RecordType>& knownTypes)
{
    return std::any_of(knownTypes.begin(), knownTypes.end(), [type](RecordType known) {
        return static_cast<std::uint16_t>(known) == type;
    });
}

Record Make(RecordType type, bool critical, std::string payload)
{
    return Record{static_cast<std::uint16_t>(type), critical, std::move(payload)};
}

bool IsOf(const Record& record, RecordType type)
{
    return record.type == static_cast<std::uint16_t>(type);
}

void AppendAttributes(std::string& out, std::uint16_t bits, std::int64_t time)
{
    // Bits outside the mask are dropped when writing, so 04755 is stored as 0755; ReadAttributes
    // refuses them instead of masking.
    AppendLittleEndian(out, bits & PermissionBits, 2);
    // A time before 1970 goes out as its two's complement pattern, -1 as eight 0xff bytes, and the
    // cast in ReadAttributes turns it back.
    AppendLittleEndian(out, static_cast<std::uint64_t>(time), 8);
}

bool ReadAttributes(ByteCursor& in, std::uint16_t& bits, std::int64_t& time)
{
    std::uint64_t rawBits = 0;
    std::uint64_t rawTime = 0;
    if (!in.Number(2, rawBits) || !in.Number(8, rawTime) || (rawBits & ~PermissionBits) != 0)
        return false;
    bits = static_cast<std::uint16_t>(rawBits);
    time = static_cast<std::int64_t>(rawTime);
    return true;
}

}  // namespace

std::string EncodeExtension(const std::vector<Record>& records)
{
    std::string extension;
    AppendExtension(extension, records);
    return extension;
}

void AppendExtension(std::string& out, const std::vector<Record>& records)
{
    // The length of the body stands ahead of the records, so it is summed before anything is
    // written; the sum also lets out grow just once.
    std::size_t bodyLength = 0;
    for (const Record& record : records)
        bodyLength += RecordHeadLength + record.payload.size();
    const std::size_t start = out.size();
    out.reserve(start + ExtensionHeadLength + bodyLength + ExtensionTailLength);
    out.append(ExtensionMagic, ExtensionMagicLength);
    AppendLittleEndian(out, ExtensionVersion, 2);
    AppendLittleEndian(out, bodyLength, 4);
    for (const Record& record : records) {
        AppendLittleEndian(out, record.type, 2);
        AppendLittleEndian(out, record.critical ? CriticalFlag : 0, 1);
        AppendLittleEndian(out, record.payload.size(), 4);
        out += record.payload;
    }
    // The checksum runs from the magic to the last record and leaves out whatever out held before
    // start, such as the index text.
    AppendLittleEndian(
        out, Crc32(reinterpret_cast<const unsigned char*>(out.data()) + start, out.size() - start),
        ExtensionTailLength);
}

ExtensionContents ReadExtension(const unsigned char* bytes, std::size_t length,
                                const std::vector<RecordType>& knownTypes)
{
    ExtensionContents contents;
    // Zero filler or too few bytes means there is no extension, which is not damage. The length
    // test comes first to keep memcmp within bytes.
    if (length < ExtensionMagicLength ||
        std::memcmp(bytes, ExtensionMagic, ExtensionMagicLength) != 0)
        return contents;
    // From here on an early return reports damage unless it sets another status.
    contents.status = ExtensionStatus::Damaged;
    ByteCursor head(bytes + ExtensionMagicLength, length - ExtensionMagicLength);
    std::uint64_t version = 0;
    std::uint64_t bodyLength = 0;
    if (!head.Number(2, version) || !head.Number(4, bodyLength))
        return contents;
    // Checked ahead of the length and the checksum, as a later version may lay those out
    // differently: version 2 gives TooNew, version 0 gives Damaged.
    if (version != ExtensionVersion) {
        contents.status = version > ExtensionVersion ? ExtensionStatus::TooNew
                                                     : ExtensionStatus::Damaged;
        return contents;
    }
    // Compared in two steps because adding to an unchecked length could overflow. With 20 bytes
    // left, bodyLength may be at most 16, which leaves 4 for the CRC-32.
    if (bodyLength > head.Left() || head.Left() - bodyLength < ExtensionTailLength)
        return contents;
    const std::size_t covered = ExtensionHeadLength + static_cast<std::size_t>(bodyLength);
    ByteCursor tail(bytes + covered, ExtensionTailLength);
    std::uint64_t crc = 0;
    if (!tail.Number(4, crc) || crc != Crc32(bytes, covered))
        return contents;

    // This cursor ends where the body ends, so a record's payload length cannot reach into the
    // CRC-32 or the filler.
    ByteCursor body(bytes + ExtensionHeadLength, static_cast<std::size_t>(bodyLength));
    bool tooNew = false;
    while (body.Left() > 0) {
        std::uint64_t type = 0;
        std::uint64_t flags = 0;
        std::uint64_t payloadLength = 0;
        Record record;
        // A new result is returned so that records gathered before the damage do not go out with
        // it.
        if (!body.Number(2, type) || !body.Number(1, flags) || !body.Number(4, payloadLength) ||
            !body.Bytes(static_cast<std::size_t>(payloadLength), record.payload))
            return ExtensionContents{ExtensionStatus::Damaged, {}, 0};
        record.type = static_cast<std::uint16_t>(type);
        record.critical = (flags & CriticalFlag) != 0;
        if (!IsKnown(record.type, knownTypes)) {
            // Remembered rather than returned at once: a malformed record further on must still
            // give Damaged, not TooNew.
            tooNew = tooNew || record.critical;
            continue;
        }
        contents.records.push_back(std::move(record));
    }
    if (tooNew)
        return ExtensionContents{ExtensionStatus::TooNew, {}, 0};
    contents.status = ExtensionStatus::Read;
    // An extension without records takes 10 + 0 + 4 = 14 bytes.
    contents.length = covered + ExtensionTailLength;
    return contents;
}

Record Encode(const FolderRecord& folder)
{
    std::string payload;
    AppendAttributes(payload, folder.bits, folder.time);
    // The path comes last and needs no length of its own, as the record's payload length ends it.
    payload += folder.path;
    return Make(RecordType::Folder, false, std::move(payload));
}

Record Encode(const EntryAttributesRecord& attributes)
{
    return EncodeAttributes(attributes.firstEntry, attributes.attributes.data(),
                            attributes.attributes.size());
}

Record EncodeAttributes(std::uint32_t firstEntry, const EntryAttributes* attributes,
                        std::size_t count)
{
    std::string payload;
    payload.reserve(4 + count * (2 + 8));
    AppendLittleEndian(payload, firstEntry, 4);
    for (std::size_t i = 0; i < count; ++i)
        AppendAttributes(payload, attributes[i].bits, attributes[i].time);
    return Make(RecordType::EntryAttributes, false, std::move(payload));
}

Record Encode(const SymbolicLinkRecord& link)
{
    std::string payload;
    // Two strings follow each other here, so the first needs its length to show where the target
    // begins.
    AppendLittleEndian(payload, link.path.size(), 4);
    payload += link.path;
    payload += link.target;
    return Make(RecordType::SymbolicLink, false, std::move(payload));
}

Record Encode(const IndexBlockRecord& block)
{
    std::string payload;
    AppendLittleEndian(payload, block.storedSize, 8);
    AppendLittleEndian(payload, block.size, 8);
    // Critical: a reader that does not know it would find no entry and say so as if the
    // archive were empty.
    return Make(RecordType::IndexBlock, true, std::move(payload));
}

Record Encode(const PieceTableRecord& table)
{
    std::string payload;
    // Compact numbers keep the table small: a length of 100 takes one byte, one of 300 takes two.
    AppendCompact(payload, table.entry);
    AppendCompact(payload, static_cast<std::uint32_t>(table.lengths.size()));
    for (const std::uint32_t length : table.lengths)
        AppendCompact(payload, length);
    return Make(RecordType::PieceTable, false, std::move(payload));
}

Record RelativePathsRecord()
{
    return Make(RecordType::RelativePaths, false, std::string());
}

std::optional<FolderRecord> DecodeFolder(const Record& record)
{
    if (!IsOf(record, RecordType::Folder))
        return std::nullopt;
    ByteCursor in(reinterpret_cast<const unsigned char*>(record.payload.data()),
                  record.payload.size());
    FolderRecord folder;
    if (!ReadAttributes(in, folder.bits, folder.time))
        return std::nullopt;
    // A payload of exactly 10 bytes holds only the attributes and gives an empty path.
    folder.path = in.Rest();
    return folder;
}

std::optional<EntryAttributesRecord> DecodeEntryAttributes(const Record& record)
{
    constexpr std::size_t AttributesLength = 2 + 8;
    if (!IsOf(record, RecordType::EntryAttributes))
        return std::nullopt;
    ByteCursor in(reinterpret_cast<const unsigned char*>(record.payload.data()),
                  record.payload.size());
    std::uint64_t first = 0;
    // What follows the first entry must be whole pairs of bits and time: 24 bytes are 4 + 2 * 10,
    // two entries, while 25 are refused. Just 4 bytes give an empty run.
    if (!in.Number(4, first) || in.Left() % AttributesLength != 0)
        return std::nullopt;
    EntryAttributesRecord attributes;
    attributes.firstEntry = static_cast<std::uint32_t>(first);
    attributes.attributes.resize(in.Left() / AttributesLength);
    for (EntryAttributes& entry : attributes.attributes)
        if (!ReadAttributes(in, entry.bits, entry.time))
            return std::nullopt;
    return attributes;
}

std::optional<SymbolicLinkRecord> DecodeSymbolicLink(const Record& record)
{
    if (!IsOf(record, RecordType::SymbolicLink))
        return std::nullopt;
    ByteCursor in(reinterpret_cast<const unsigned char*>(record.payload.data()),
                  record.payload.size());
    std::uint64_t pathLength = 0;
    SymbolicLinkRecord link;
    // A path length beyond the bytes left fails in Bytes; one that uses them all up leaves an
    // empty target.
    if (!in.Number(4, pathLength) || !in.Bytes(static_cast<std::size_t>(pathLength), link.path))
        return std::nullopt;
    link.target = in.Rest();
    return link;
}

std::optional<IndexBlockRecord> DecodeIndexBlock(const Record& record)
{
    if (!IsOf(record, RecordType::IndexBlock))
        return std::nullopt;
    ByteCursor in(reinterpret_cast<const unsigned char*>(record.payload.data()),
                  record.payload.size());
    IndexBlockRecord block;
    // The payload must be exactly 16 bytes. The sizes are passed on as read, zero included,
    // without a range check.
    if (!in.Number(8, block.storedSize) || !in.Number(8, block.size) || in.Left() != 0)
        return std::nullopt;
    return block;
}

std::optional<PieceTableRecord> DecodePieceTable(const Record& record)
{
    if (!IsOf(record, RecordType::PieceTable))
        return std::nullopt;
    ByteCursor in(reinterpret_cast<const unsigned char*>(record.payload.data()),
                  record.payload.size());
    PieceTableRecord table;
    std::uint32_t count = 0;
    // Each length takes at least one byte, so a count of 5 with 4 bytes left cannot be true.
    // Refusing it here keeps the resize below from allocating for a made-up count.
    if (!in.Compact(table.entry) || !in.Compact(count) || count > in.Left())
        return std::nullopt;
    table.lengths.resize(count);
    // A single bad length rejects the whole table, since every later piece's position depends on
    // the lengths before it.
    for (std::uint32_t& length : table.lengths)
        if (!in.Compact(length) || length == 0 || length > MostPieceLength)
            return std::nullopt;
    if (in.Left() != 0)
        return std::nullopt;
    return table;
}

}  // namespace format
