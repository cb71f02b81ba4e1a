// SPDX-License-Identifier: MIT
#include "engine/format/index_reader.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "engine/format/archive_format.h"
#include "engine/format/checked_decimal.h"

namespace format {

namespace {

// Whether atol finds a digit in text: after blanks and a sign, one comes first.
bool HasDigits(std::string_view text)
{
    std::size_t at = text.find_first_not_of(" \t\n\v\f\r");
    if (at != std::string_view::npos && (text[at] == '+' || text[at] == '-'))
        ++at;
    return at < text.size() && text[at] >= '0' && text[at] <= '9';
}

// At least least; atol's 0 for a field without digits is never a size.
std::optional<std::int64_t> UsableSize(std::string_view text, std::int64_t least)
{
    const std::optional<std::int64_t> value = CheckedAtol(text);
    if (!value || *value < least || (*value == 0 && !HasDigits(text)))
        return std::nullopt;
    return value;
}

// Where the name at the start of text ends: its first tab or line feed, or npos. Two
// searches for one byte each, which the C library makes fast, rather than a search for
// any of a set of characters, which looks each character up in the set.
std::size_t NameEnd(std::string_view text)
{
    const void* lineEnd = std::memchr(text.data(), LineEnd, text.size());
    const std::size_t line =
        lineEnd ? static_cast<std::size_t>(static_cast<const char*>(lineEnd) - text.data())
                : text.size();
    const void* tab = std::memchr(text.data(), '\t', line);
    if (tab)
        return static_cast<std::size_t>(static_cast<const char*>(tab) - text.data());
    return lineEnd ? line : std::string_view::npos;
}

}  // namespace

// The size field is "u|c": u from its start, c from the character after its first '|'.
// A field without '|' has no compressed size.
IndexEntry ReadSizeField(IndexLine line)
{
    IndexEntry entry{std::move(line.name), std::nullopt, std::nullopt};
    if (!line.sizeField)
        return entry;
    const std::string_view sizes(*line.sizeField);
    // An empty file is stored as a block of its own: its size may be 0, its block's not.
    entry.size = UsableSize(sizes, 0);
    const std::size_t separator = sizes.find(SizeSeparator);
    if (separator != std::string_view::npos)
        entry.storedSize = UsableSize(sizes.substr(separator + 1), 1);
    return entry;
}

std::vector<IndexLine> ReadIndexLines(const unsigned char* area, std::size_t length,
                                      NameForm form)
{
    std::vector<IndexLine> lines;
    // The index text ends at the first zero byte, or with the area.
    const char* text = reinterpret_cast<const char*>(area);
    const void* zero = length > 0 ? std::memchr(text, 0, length) : nullptr;
    const std::size_t textLength =
        zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - text) : length;
    if (textLength <= IndexHeaderLength)
        return lines;
    std::string_view rest(text + IndexHeaderLength, textLength - IndexHeaderLength);
    // A line per line feed, and one more at most.
    lines.reserve(static_cast<std::size_t>(std::count(rest.begin(), rest.end(), LineEnd)) + 1);

    // Every step takes the name and the character after it (or the whole rest) off the
    // rest: the parse always ends.
    while (rest.size() > EndMarkerLength) {
        const std::size_t nameEnd = NameEnd(rest);
        std::string name(rest.substr(0, nameEnd));
        IndexLine line{form == NameForm::LastPart ? StoredName(name) : std::move(name),
                       std::nullopt};
        if (nameEnd == std::string_view::npos || rest[nameEnd] == LineEnd) {
            // No tab before the line feed: a name without sizes.
            rest.remove_prefix(nameEnd == std::string_view::npos ? rest.size() : nameEnd + 1);
        } else {
            rest.remove_prefix(nameEnd + 1);
            // A size field without its line feed runs to the end of the text.
            const std::size_t lineEnd = rest.find(LineEnd);
            line.sizeField = std::string(rest.substr(0, lineEnd));
            rest.remove_prefix(lineEnd == std::string_view::npos ? rest.size() : lineEnd + 1);
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

std::vector<IndexEntry> ReadIndexEntries(const unsigned char* area, std::size_t length,
                                         NameForm form)
{
    std::vector<IndexLine> lines = ReadIndexLines(area, length, form);
    std::vector<IndexEntry> entries;
    entries.reserve(lines.size());
    for (IndexLine& line : lines)
        entries.push_back(ReadSizeField(std::move(line)));
    return entries;
}

}  // namespace format
