// SPDX-License-Identifier: MIT
// The index text of a probed archive: its entry lines, their sizes, and the verifier
// words just before it. The text may be damaged or hostile: every size is parsed without
// overflow and every parse ends.

#include <cstring>
#include <string_view>

#include "engine/archive_engine.h"
#include "engine/format/checked_decimal.h"
#include "engine/format/index_entries.h"

namespace {

std::optional<std::int64_t> StoredSize(std::string_view text)
{
    const std::optional<std::int64_t> value = CheckedAtol(text);
    if (!value || *value < 1)
        return std::nullopt;
    return value;
}

// The size field is "u|c": u from its start, c from the character after its first '|'.
// A field without '|' has no compressed size.
IndexEntry ReadSizeField(std::string name, const std::optional<std::string>& field)
{
    IndexEntry entry{std::move(name), std::nullopt, std::nullopt};
    if (!field)
        return entry;
    const std::string_view sizes(*field);
    entry.size = StoredSize(sizes);
    const std::size_t separator = sizes.find(format::SizeSeparator);
    if (separator != std::string_view::npos)
        entry.storedSize = StoredSize(sizes.substr(separator + 1));
    return entry;
}

}  // namespace

void ArchiveEngine::ParseIndex(std::vector<std::string>& entryNames,
                               std::vector<std::optional<std::string>>& sizeFields)
{
    if (indexArea.empty())
        return;
    // The index text ends at the first zero byte, or with the image.
    const char* text = reinterpret_cast<const char*>(indexArea.data());
    const void* zero = std::memchr(text, 0, indexArea.size());
    const std::size_t textLength =
        zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - text) : indexArea.size();
    if (textLength <= format::IndexHeaderLength)
        return;
    std::string_view rest(text + format::IndexHeaderLength,
                          textLength - format::IndexHeaderLength);

    // Every step takes the name and the character after it (or the whole rest) off the
    // rest: the parse always ends.
    while (rest.size() > format::EndMarkerLength) {
        const std::size_t nameEnd = rest.find_first_of("\t\n");
        entryNames.push_back(format::StoredName(std::string(rest.substr(0, nameEnd))));
        if (nameEnd == std::string_view::npos || rest[nameEnd] == format::LineEnd) {
            // No tab before the line feed: a name without sizes.
            sizeFields.emplace_back(std::nullopt);
            rest.remove_prefix(nameEnd == std::string_view::npos ? rest.size() : nameEnd + 1);
            continue;
        }
        rest.remove_prefix(nameEnd + 1);
        // A size field without its line feed runs to the end of the text.
        const std::size_t lineEnd = rest.find(format::LineEnd);
        sizeFields.emplace_back(std::string(rest.substr(0, lineEnd)));
        rest.remove_prefix(lineEnd == std::string_view::npos ? rest.size() : lineEnd + 1);
    }
}

std::int16_t ArchiveEngine::LocateVerifier(std::vector<const unsigned char*>& locations)
{
    // Without a probed index area, or without room for the two words before it, there
    // is no verifier to point at.
    if (!indexOffset || *indexOffset < static_cast<std::int64_t>(format::VerifierSize) ||
        !selfImage.ReadAt(*indexOffset - format::VerifierSize, verifierWords, sizeof verifierWords))
        return 0;
    const unsigned char* areaStart = verifierWords + sizeof verifierWords;
    locations.push_back(areaStart - format::RightWordDistance);
    locations.push_back(areaStart - format::LeftWordDistance);
    return 0;
}

std::int16_t ArchiveEngine::ListEntries(std::vector<EntryInfo>& entries)
{
    if (!carriesArchive)
        return -4;
    for (IndexEntry& entry : IndexEntries(*this)) {
        EntryInfo info;
        info.name = std::move(entry.name);
        info.usable = entry.size && entry.storedSize;
        if (info.usable) {
            info.size = *entry.size;
            info.storedSize = *entry.storedSize;
        }
        entries.push_back(std::move(info));
    }
    return 0;
}

std::vector<IndexEntry> IndexEntries(ArchiveEngine& engine)
{
    std::vector<std::string> names;
    std::vector<std::optional<std::string>> fields;
    engine.ParseIndex(names, fields);
    std::vector<IndexEntry> entries;
    entries.reserve(names.size());
    for (std::size_t i = 0; i < names.size(); ++i)
        entries.push_back(ReadSizeField(std::move(names[i]), fields[i]));
    return entries;
}
