// SPDX-License-Identifier: MIT
// libFuzzer target for the index reader alone. Each input is an index area of its own
// length (none, shorter than the real area, or longer), handed over in a heap buffer of
// exactly that size so that AddressSanitizer reports any read past it. Beyond the
// sanitizers' findings, every read must keep the reader's promises; a broken one aborts.
// Both readers see each input: the plain layout's lines, and the whole index with its
// extension, read as an index area and as an inflated index block.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/format/archive_format.h"
#include "engine/format/archive_index.h"
#include "engine/format/index_extension.h"
#include "engine/format/index_reader.h"
#include "engine/format/stored_path.h"
#include "fuzz/promise.h"

namespace {

using format::ArchiveIndex;
using format::IndexEntry;
using format::IndexLine;
using format::IndexRead;
using format::IndexStatus;
using fuzz::Expect;

// The reader's results for bytes that it may read up to their end and not one byte more.
struct Reading {
    std::vector<IndexLine> lines;
    std::vector<IndexEntry> entries;
};

// A heap copy of exactly the bytes' size. new[] of zero bytes still gives a distinct
// pointer, and any read through it is past the end.
std::unique_ptr<unsigned char[]> ExactCopy(const std::vector<unsigned char>& bytes)
{
    std::unique_ptr<unsigned char[]> copy(new unsigned char[bytes.size()]);
    if (!bytes.empty())
        std::memcpy(copy.get(), bytes.data(), bytes.size());
    return copy;
}

Reading Read(const std::vector<unsigned char>& bytes)
{
    const std::unique_ptr<unsigned char[]> area = ExactCopy(bytes);
    return {format::ReadIndexLines(area.get(), bytes.size()),
            format::ReadIndexEntries(area.get(), bytes.size())};
}

IndexRead ReadWhole(const std::vector<unsigned char>& bytes, bool inBlock)
{
    const std::unique_ptr<unsigned char[]> area = ExactCopy(bytes);
    return format::ReadArchiveIndex(area.get(), bytes.size(), inBlock);
}

bool SameLines(const std::vector<IndexLine>& a, const std::vector<IndexLine>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].name != b[i].name || a[i].sizeField != b[i].sizeField)
            return false;
    return true;
}

bool SameEntries(const std::vector<IndexEntry>& a, const std::vector<IndexEntry>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].name != b[i].name || a[i].size != b[i].size || a[i].storedSize != b[i].storedSize)
            return false;
    return true;
}

// A size, when read, is one a file can have (an empty file's 0 included); a stored size
// is at least the one byte a block needs. The upper bound, 2^63 - 1, is the type's own.
bool UsableSizes(const IndexEntry& entry)
{
    return (!entry.size || *entry.size >= 0) && (!entry.storedSize || *entry.storedSize >= 1);
}

void ExpectPromisesKept(const Reading& reading, std::size_t textLength)
{
    if (textLength <= format::IndexHeaderLength)
        Expect(reading.lines.empty(), "no more than the header holds no lines");
    Expect(reading.entries.size() == reading.lines.size(), "one entry per line");
    for (std::size_t i = 0; i < reading.lines.size(); ++i) {
        const IndexLine& line = reading.lines[i];
        const IndexEntry& entry = reading.entries[i];
        Expect(line.name.find('/') == std::string::npos, "a stored name holds no '/'");
        Expect(entry.name == line.name, "entries carry their lines' names");
        Expect(UsableSizes(entry), "sizes in 0..2^63-1, stored sizes in 1..2^63-1");
        if (!line.sizeField)
            Expect(!entry.size && !entry.storedSize, "no size field, no sizes");
    }
}

bool SameIndex(const IndexRead& a, const IndexRead& b)
{
    const ArchiveIndex& x = a.index;
    const ArchiveIndex& y = b.index;
    if (a.status != b.status || a.block.size != b.block.size ||
        a.block.storedSize != b.block.storedSize || !SameEntries(x.entries, y.entries) ||
        x.relativePaths != y.relativePaths || x.attributes.size() != y.attributes.size() ||
        x.folders.size() != y.folders.size() || x.links.size() != y.links.size())
        return false;
    for (std::size_t i = 0; i < x.attributes.size(); ++i)
        if (x.attributes[i].has_value() != y.attributes[i].has_value() ||
            (x.attributes[i] && (x.attributes[i]->bits != y.attributes[i]->bits ||
                                 x.attributes[i]->time != y.attributes[i]->time)))
            return false;
    for (std::size_t i = 0; i < x.folders.size(); ++i)
        if (x.folders[i].path != y.folders[i].path || x.folders[i].bits != y.folders[i].bits ||
            x.folders[i].time != y.folders[i].time)
            return false;
    for (std::size_t i = 0; i < x.links.size(); ++i)
        if (x.links[i].path != y.links[i].path || x.links[i].target != y.links[i].target)
            return false;
    return true;
}

// The whole reader's contract: what it gives is bounded by its caps, attributes belong
// to entries, and an index that points at a block gives nothing else.
void ExpectIndexPromisesKept(const IndexRead& read, bool inBlock)
{
    const ArchiveIndex& index = read.index;
    switch (read.status) {
    case IndexStatus::Read:
        Expect(index.entries.size() + index.folders.size() + index.links.size() <=
                   format::MostEntries,
               "no more entries, folders and links than the cap");
        Expect(index.attributes.empty() || index.attributes.size() == index.entries.size(),
               "attributes, when stored, for every entry");
        for (const IndexEntry& entry : index.entries) {
            Expect(index.relativePaths || entry.name.find('/') == std::string::npos,
                   "a flat archive's names hold no '/'");
            Expect(UsableSizes(entry), "sizes in 0..2^63-1, stored sizes in 1..2^63-1");
            // Relative paths are taken as stored and held against the rule when they are
            // used: here only that the rule takes any of them.
            format::IsStorablePath(entry.name);
        }
        for (const format::FolderRecord& folder : index.folders)
            format::IsStorablePath(folder.path);
        for (const format::SymbolicLinkRecord& link : index.links)
            format::IsStorablePath(link.path);
        break;
    case IndexStatus::InBlock:
        Expect(!inBlock, "an index block points at no further block");
        Expect(read.block.size <= format::MostIndexBlockBytes, "an index block within its cap");
        Expect(index.entries.empty() && index.attributes.empty() && index.folders.empty() &&
                   index.links.empty() && !index.relativePaths,
               "an area pointing at a block gives nothing else");
        break;
    case IndexStatus::Sealed:
        Expect(!inBlock, "a sealed index is never inside an index block");
        Expect(read.sealed.indexSize <= format::MostIndexBlockBytes,
               "a sealed index within the index block's cap");
        Expect(index.entries.empty() && index.attributes.empty() && index.folders.empty() &&
                   index.links.empty() && !index.relativePaths,
               "a sealed area shows nothing in clear");
        break;
    case IndexStatus::Damaged:
    case IndexStatus::TooNew: break;
    }
}

// Where the extension that follows the text's zero byte ends, by its own head; none
// when there is no well-formed head there.
std::optional<std::size_t> ExtensionEnd(const std::vector<unsigned char>& input,
                                        std::size_t textLength)
{
    const std::size_t start = textLength + 1;
    if (input.size() < start + format::ExtensionHeadLength ||
        std::memcmp(input.data() + start, format::ExtensionMagic, format::ExtensionMagicLength) != 0)
        return std::nullopt;
    const unsigned char* length = input.data() + start + format::ExtensionMagicLength + 2;
    const std::size_t recordsLength = format::LoadWord(length);
    return start + format::ExtensionHeadLength + recordsLength + format::ExtensionTailLength;
}

// A real index area's worth of entry lines, made once.
const std::vector<unsigned char>& JunkLines()
{
    static const std::vector<unsigned char> lines = [] {
        constexpr char line[] = "junk\t1|1\n";
        std::vector<unsigned char> made;
        while (made.size() < static_cast<std::size_t>(format::IndexAreaSize))
            made.insert(made.end(), line, line + sizeof(line) - 1);
        return made;
    }();
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<unsigned char> input(data, data + size);
    const Reading reading = Read(input);
    const std::size_t textLength = static_cast<std::size_t>(
        std::find(input.begin(), input.end(), 0) - input.begin());
    ExpectPromisesKept(reading, textLength);

    // The text ends at the first zero byte: the text, a zero byte and any other bytes
    // after it read the same. Here those are the whole input again, then entry lines
    // up to past a real index area's size, so that every run also reads a longer area.
    std::vector<unsigned char> padded(input.begin(), input.begin() + textLength);
    padded.push_back(0);
    padded.insert(padded.end(), input.begin(), input.end());
    const std::vector<unsigned char>& lines = JunkLines();
    padded.insert(padded.end(), lines.begin(), lines.end());
    const Reading paddedReading = Read(padded);
    Expect(SameLines(reading.lines, paddedReading.lines) &&
               SameEntries(reading.entries, paddedReading.entries),
           "bytes after the first zero byte change nothing");

    for (const bool inBlock : {false, true}) {
        const IndexRead read = ReadWhole(input, inBlock);
        ExpectIndexPromisesKept(read, inBlock);
        // After the extension's CRC-32 only zero filler may follow: more of it changes
        // nothing of what the extension gave, and anything else damages the index.
        const std::optional<std::size_t> end = ExtensionEnd(input, textLength);
        if (read.status == IndexStatus::Damaged || read.status == IndexStatus::TooNew || !end ||
            *end > input.size())
            continue;
        std::vector<unsigned char> filled(input.begin(), input.begin() + *end);
        filled.resize(filled.size() + 4096, 0);
        Expect(SameIndex(read, ReadWhole(filled, inBlock)),
               "zero filler after the extension's CRC-32 changes nothing");
        std::vector<unsigned char> followed(input.begin(), input.begin() + *end);
        followed.insert(followed.end(), lines.begin(), lines.end());
        Expect(ReadWhole(followed, inBlock).status == IndexStatus::Damaged,
               "anything but zero filler after the extension's CRC-32 damages the index");
    }
    return 0;
}
