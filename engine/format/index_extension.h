// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The index extension: what an archive says beyond its entry lines, in the bytes after
// the NUL that ends the index text, where readers of the plain layout never look. Its
// bytes and rules are docs/format.md §7, each record type's payload §8. A reader passes
// over a record of a type it does not know unless the record is critical; an archive with
// an unknown critical record needs a newer reader. Every length is checked against what is
// left before it is used.
namespace format {

constexpr char ExtensionMagic[] = "QPX\x1a";
constexpr std::size_t ExtensionMagicLength = sizeof(ExtensionMagic) - 1;
constexpr std::uint16_t ExtensionVersion = 1;
// magic, version, records' length; and the CRC-32 after the records.
constexpr std::size_t ExtensionHeadLength = ExtensionMagicLength + 2 + 4;
constexpr std::size_t ExtensionTailLength = 4;
constexpr std::size_t RecordHeadLength = 2 + 1 + 4;

enum class RecordType : std::uint16_t {
    RelativePaths = 1,    // entry names are paths relative to the chosen folder; no payload
    Folder = 2,           // a folder: bits, time, path
    EntryAttributes = 3,  // bits and time of a run of entries
    SymbolicLink = 4,     // a link: path and target; it has no entry line and no block
    IndexBlock = 5,       // the whole index lies in a block before the verifier (critical)
    PieceTable = 6,       // the compressed length of each piece of one entry's block
    SealedIndex = 16,     // blocks and index are sealed (critical; sealed_index_record.h)
    BlockNumbers = 17,    // sealed blocks' numbers where they run ahead of the entries'
                          // positions (critical; in the sealed index; block_numbers_record.h)
    SealedZstdIndex = 18, // as SealedIndex, and the blocks are zstd frames (critical)
};

struct Record {
    std::uint16_t type = 0;
    bool critical = false;
    std::string payload;
};

// The extension of records, ready to follow the NUL after the index text.
std::string EncodeExtension(const std::vector<Record>& records);
// The same appended to out, without a copy of the records on the way: out may be the index
// of a million entries.
void AppendExtension(std::string& out, const std::vector<Record>& records);

enum class ExtensionStatus {
    Absent,    // no extension: the bytes after the NUL are the zero filler (or nothing)
    Read,      // records holds every record, in order
    Damaged,   // not a well-formed extension, or its CRC-32 does not match
    TooNew,    // a later version, or a critical record of a type not in knownTypes
};

struct ExtensionContents {
    ExtensionStatus status = ExtensionStatus::Absent;
    std::vector<Record> records;
    std::size_t length = 0;  // Read: the bytes the extension takes, its CRC-32 included
};

// Reads the extension at the start of bytes; bytes after it (the filler) are not looked
// at. knownTypes: the record types this reader understands.
ExtensionContents ReadExtension(const unsigned char* bytes, std::size_t length,
                                const std::vector<RecordType>& knownTypes);

// The typed records. Bits are the permission bits (rwx for user, group and other; never
// set-id or sticky); times are signed seconds since 1970.
struct FolderRecord {
    std::string path;
    std::uint16_t bits = 0;
    std::int64_t time = 0;
};

struct EntryAttributes {
    std::uint16_t bits = 0;
    std::int64_t time = 0;
};

// Attributes of the entries firstEntry, firstEntry + 1, ... in index order.
struct EntryAttributesRecord {
    std::uint32_t firstEntry = 0;
    std::vector<EntryAttributes> attributes;
};

struct SymbolicLinkRecord {
    std::string path;
    std::string target;
};

// The whole index (its text, the NUL and an extension of its own, without a further
// index block) is one zlib block of storedSize bytes right before the verifier words,
// inflating to size bytes.
struct IndexBlockRecord {
    std::uint64_t storedSize = 0;
    std::uint64_t size = 0;
};

// Where the pieces of one entry's block lie, so that they can be inflated apart: the
// length of each piece's part of the block, in order (the first with the zlib header, the
// last with the Adler-32 after the stream). Payload: entry (index order), piece count and
// each length, all as ByteCursor::Compact numbers, nothing after them. A length is at
// least 1 and at most MostPieceLength, and a count no more than the bytes left, so that
// a table never takes more than four times its record's bytes.
struct PieceTableRecord {
    std::uint32_t entry = 0;
    std::vector<std::uint32_t> lengths;
};

constexpr std::uint32_t MostPieceLength = 2 << 20;

Record Encode(const FolderRecord& folder);
Record Encode(const PieceTableRecord& table);
Record Encode(const EntryAttributesRecord& attributes);
// The record of count entries' attributes from firstEntry on, as the one above makes it.
Record EncodeAttributes(std::uint32_t firstEntry, const EntryAttributes* attributes,
                        std::size_t count);
Record Encode(const SymbolicLinkRecord& link);
Record Encode(const IndexBlockRecord& block);
Record RelativePathsRecord();

// Each gives nothing when the payload is not one of its kind.
std::optional<FolderRecord> DecodeFolder(const Record& record);
std::optional<EntryAttributesRecord> DecodeEntryAttributes(const Record& record);
std::optional<SymbolicLinkRecord> DecodeSymbolicLink(const Record& record);
std::optional<IndexBlockRecord> DecodeIndexBlock(const Record& record);
std::optional<PieceTableRecord> DecodePieceTable(const Record& record);

}  // namespace format
