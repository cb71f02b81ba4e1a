// SPDX-License-Identifier: MIT
#include "engine/format/archive_index.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "engine/format/archive_format.h"

namespace format {

namespace {

const std::vector<RecordType> KnownTypes{RecordType::RelativePaths, RecordType::Folder,
                                         RecordType::EntryAttributes, RecordType::SymbolicLink,
                                         RecordType::IndexBlock, RecordType::PieceTable,
                                         RecordType::SealedIndex, RecordType::BlockNumbers};

// Takes one record into the index; false when it cannot be (damaged, out of range, or a
// block where none may be).
bool TakeRecord(const Record& record, bool inBlock, std::size_t lineCount, IndexRead& read)
{
    ArchiveIndex& index = read.index;
    switch (static_cast<RecordType>(record.type)) {
    case RecordType::RelativePaths:
        index.relativePaths = record.payload.empty();
        return record.payload.empty();
    case RecordType::Folder:
        if (const std::optional<FolderRecord> folder = DecodeFolder(record)) {
            index.folders.push_back(*folder);
            return true;
        }
        return false;
    case RecordType::EntryAttributes:
        if (const std::optional<EntryAttributesRecord> run = DecodeEntryAttributes(record)) {
            if (run->firstEntry > lineCount || run->attributes.size() > lineCount - run->firstEntry)
                return false;
            index.attributes.resize(lineCount);
            for (std::size_t i = 0; i < run->attributes.size(); ++i)
                index.attributes[run->firstEntry + i] = run->attributes[i];
            return true;
        }
        return false;
    case RecordType::SymbolicLink:
        if (const std::optional<SymbolicLinkRecord> link = DecodeSymbolicLink(record)) {
            index.links.push_back(*link);
            return true;
        }
        return false;
    case RecordType::PieceTable:
        if (std::optional<PieceTableRecord> table = DecodePieceTable(record))
            if (table->entry < lineCount)
                index.pieceTables.push_back(std::move(*table));
        return true;
    case RecordType::BlockNumbers:
        // Only a sealed index binds chunks to numbers; it is read as a block is.
        if (!inBlock || !index.blockNumbers.empty())
            return false;
        if (std::optional<std::vector<BlockNumberRun>> runs = DecodeBlockNumbers(record)) {
            index.blockNumbers = std::move(*runs);
            return BlockNumbersFit(index.blockNumbers, lineCount);
        }
        return false;
    case RecordType::IndexBlock:
        // The area that points at a block holds no line of its own: lines there are none
        // the writer made, and a reader that does not know the record would unpack them.
        if (inBlock || lineCount != 0)
            return false;
        if (const std::optional<IndexBlockRecord> block = DecodeIndexBlock(record)) {
            read.block = *block;
            const bool first = read.status == IndexStatus::Read;
            read.status = IndexStatus::InBlock;
            return first && block->size <= MostIndexBlockBytes;
        }
        return false;
    case RecordType::SealedIndex:
        if (inBlock || lineCount != 0 || read.status != IndexStatus::Read)
            return false;
        if (std::optional<SealedIndexRecord> sealed = DecodeSealedIndex(record)) {
            read.sealed = std::move(*sealed);
            read.status = IndexStatus::Sealed;
            return read.sealed.indexSize <= MostIndexBlockBytes;
        }
        return false;
    }
    return false;
}

// Whether the index text ends exactly with a line feed and the end marker: the header's
// own line feed when there is no entry line.
bool EndsWithTheMarker(const unsigned char* text, std::size_t length)
{
    constexpr std::size_t Ending = 1 + EndMarkerLength;
    return length >= Ending && text[length - Ending] == LineEnd &&
           std::memcmp(text + length - EndMarkerLength, EndMarker, EndMarkerLength) == 0;
}

// Whether length bytes at bytes are all zero.
bool AllZero(const unsigned char* bytes, std::size_t length)
{
    return std::all_of(bytes, bytes + length, [](unsigned char byte) { return byte == 0; });
}

}  // namespace

IndexRead ReadArchiveIndex(const unsigned char* bytes, std::size_t length, bool inBlock)
{
    IndexRead read;
    const void* zero = length > 0 ? std::memchr(bytes, 0, length) : nullptr;
    const std::size_t textLength =
        zero ? static_cast<std::size_t>(static_cast<const unsigned char*>(zero) - bytes) : length;
    const std::size_t extensionStart = zero ? textLength + 1 : length;
    const ExtensionContents extension =
        ReadExtension(bytes + extensionStart, length - extensionStart, KnownTypes);
    switch (extension.status) {
    case ExtensionStatus::Absent:
    case ExtensionStatus::Read: break;
    case ExtensionStatus::Damaged: return read;
    case ExtensionStatus::TooNew: read.status = IndexStatus::TooNew; return read;
    }
    // After the NUL comes zero filler, or a well-formed extension and then zero filler:
    // any other byte there (a damaged magic, junk) is damage, never an archive without
    // an extension. So is a text that does not end with the end marker on a line of its
    // own. (A text that fills the area has no NUL after it: the plain layout's writer
    // wrote such archives.)
    const std::size_t fillerStart = extensionStart + extension.length;
    if (!AllZero(bytes + fillerStart, length - fillerStart) || !EndsWithTheMarker(bytes, textLength))
        return read;

    // Lines are counted before any record is taken, so that a record can be held against
    // them; the names are cut once the records have said how.
    std::vector<IndexLine> lines = ReadIndexLines(bytes, textLength, NameForm::WholePath);
    if (lines.size() > MostEntries)
        return read;
    read.status = IndexStatus::Read;
    for (const Record& record : extension.records) {
        if (!TakeRecord(record, inBlock, lines.size(), read)) {
            read.status = IndexStatus::Damaged;
            return read;
        }
    }
    if (read.status == IndexStatus::InBlock || read.status == IndexStatus::Sealed) {
        read.index = ArchiveIndex();
        return read;
    }
    // Folders and links speak of paths: beside flat names (no relative paths record,
    // which every writer of them writes) they are no index a writer made, and dropping
    // them would lose them without a word.
    const bool itemsWithoutPaths =
        !read.index.relativePaths && (!read.index.folders.empty() || !read.index.links.empty());
    if (itemsWithoutPaths ||
        lines.size() + read.index.folders.size() + read.index.links.size() > MostEntries) {
        read.status = IndexStatus::Damaged;
        return read;
    }
    read.index.entries.reserve(lines.size());
    for (IndexLine& line : lines) {
        if (!read.index.relativePaths)
            line.name = StoredName(line.name);
        read.index.entries.push_back(ReadSizeField(std::move(line)));
    }
    return read;
}

std::string IndexBytes(const std::string& lines, const std::vector<Record>& records)
{
    std::string bytes = IndexHeader;
    bytes += lines;
    EndIndex(bytes, records);
    return bytes;
}

void EndIndex(std::string& index, const std::vector<Record>& records)
{
    // The index must already hold its header and lines. The zero byte is where ReadArchiveIndex
    // splits text from extension; without records neither is written.
    index += EndMarker;
    if (!records.empty()) {
        index += '\0';
        AppendExtension(index, records);
    }
}

std::string AreaPointingAt(const IndexBlockRecord& block, std::size_t areaSize)
{
    std::string area = IndexBytes(std::string(), {Encode(block)});
    // Zeros fill the area after the record. areaSize must have room for the 13 bytes of header,
    // marker and zero plus the extension, since a smaller size would cut it.
    area.resize(areaSize, '\0');
    return area;
}

}  // namespace format
