// SPDX-License-Identifier: MIT
// libFuzzer target for the index reader alone. Each input is an index area of its own
// length (none, shorter than the real area, or longer), handed over in a heap buffer of
// exactly that size so that AddressSanitizer reports any read past it. Beyond the
// sanitizers' findings, every read must keep the reader's promises; a broken one aborts.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/format/archive_format.h"
#include "engine/format/index_reader.h"
#include "fuzz/promise.h"

namespace {

using format::IndexEntry;
using format::IndexLine;
using fuzz::Expect;

// The reader's results for bytes that it may read up to their end and not one byte more.
struct Reading {
    std::vector<IndexLine> lines;
    std::vector<IndexEntry> entries;
};

Reading Read(const std::vector<unsigned char>& bytes)
{
    // new[] of zero bytes still gives a distinct pointer, and any read through it is
    // past the end.
    const std::unique_ptr<unsigned char[]> area(new unsigned char[bytes.size()]);
    if (!bytes.empty())
        std::memcpy(area.get(), bytes.data(), bytes.size());
    return {format::ReadIndexLines(area.get(), bytes.size()),
            format::ReadIndexEntries(area.get(), bytes.size())};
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

bool UsableSize(const std::optional<std::int64_t>& size)
{
    // The upper bound, 2^63 - 1, is the type's own.
    return !size || *size >= 1;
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
        Expect(UsableSize(entry.size) && UsableSize(entry.storedSize), "sizes in 1..2^63-1");
        if (!line.sizeField)
            Expect(!entry.size && !entry.storedSize, "no size field, no sizes");
    }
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
    return 0;
}
