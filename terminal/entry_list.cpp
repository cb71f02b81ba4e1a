// SPDX-License-Identifier: MIT
#include "terminal/entry_list.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string_view>

#include "terminal/escaped_text.h"
#include "terminal/terminal_texts.h"
#include "terminal/utc_time.h"

namespace terminal {
namespace {

// Turns a list of archive entries into the text of --list, in the form the caller picks. The table
// Fields gives each column before the name a header, a function that makes its text from one
// entry, and a side to align to; TabList, NulList and ColumnList all walk that table, so the
// columns keep one order in the three forms. EntryListText chooses between them. The columns form
// alone adds the sums from TotalLine, and nothing is kept between calls.
const char* const Unknown = "-";
const char* const ColumnGap = "  ";

// The stored size as a percentage of the size, or "" when there is no size to divide by.
std::string Ratio(std::int64_t size, std::int64_t storedSize)
{
    if (size <= 0)
        return "";
    char buffer[32];
    // Multiplying as double keeps a large stored size from overflowing. 50 stored bytes of 200
    // give "25.0%"; an item that grew when stored gives more than 100%.
    std::snprintf(buffer, sizeof buffer, "%.1f%%",
                  static_cast<double>(storedSize) * 100 / static_cast<double>(size));
    return buffer;
}

// Folders, links and unusable files get "-". The ratio field also calls this with 0, just to learn
// whether the entry has figures at all.
std::string Figure(const EntryInfo& entry, std::int64_t figure)
{
    return entry.kind == EntryInfo::Kind::File && entry.usable ? std::to_string(figure)
                                                               : Unknown;
}

std::string KindText(EntryInfo::Kind kind)
{
    // No default case, so a compiler can warn when a new kind has no case here.
    switch (kind) {
    case EntryInfo::Kind::Folder: return texts::FolderKind;
    case EntryInfo::Kind::Link: return texts::LinkKind;
    case EntryInfo::Kind::File: break;
    }
    return texts::FileKind;
}

// Four octal digits, as chmod takes them.
std::string BitsText(const std::optional<std::uint16_t>& bits)
{
    if (!bits)
        return Unknown;
    char buffer[8];
    // The mask drops file-type bits, so octal 100644 prints as "0644", and keeps the result to
    // four digits, which the buffer holds.
    std::snprintf(buffer, sizeof buffer, "%04o", static_cast<unsigned>(*bits & 07777));
    return buffer;
}

// A field of an entry's line before its name: its name in the header and its text.
// Figures are aligned to the right in the columns form, words and times to the left.
struct Field {
    const char* name;
    // A plain function pointer: the lambdas in Fields can capture nothing and must work from the
    // entry alone.
    std::string (*text)(const EntryInfo& entry);
    bool alignLeft;
};

// The fields before the name, in their order in both forms. A new field goes here, at
// the end: scripts find the fields of the tab form by position as well as by name.
const std::array<Field, 7> Fields{{
    {texts::SizeField, [](const EntryInfo& entry) { return Figure(entry, entry.size); }, false},
    {texts::StoredField,
     [](const EntryInfo& entry) { return Figure(entry, entry.storedSize); }, false},
    {texts::RatioField,
     [](const EntryInfo& entry) {
         // Figure returns a std::string, so this compares characters, not addresses. An empty file
         // passes the test, gets "" from Ratio and ends up as "-" too.
         const std::string ratio =
             Figure(entry, 0) != Unknown ? Ratio(entry.size, entry.storedSize) : "";
         return ratio.empty() ? std::string(Unknown) : ratio;
     },
     false},
    {texts::KindField, [](const EntryInfo& entry) { return KindText(entry.kind); }, true},
    {texts::BitsField, [](const EntryInfo& entry) { return BitsText(entry.bits); }, true},
    {texts::TimeField,
     [](const EntryInfo& entry) { return entry.time ? UtcTimeText(*entry.time) : Unknown; },
     true},
    {texts::TargetField,
     [](const EntryInfo& entry) {
         // Escaped here because a tab or newline in a target would otherwise split the line into
         // false fields.
         return entry.kind == EntryInfo::Kind::Link ? EscapedText(entry.linkTarget)
                                                    : std::string(Unknown);
     },
     true},
}};

std::string TabList(const std::vector<EntryInfo>& entries)
{
    std::string text;
    for (const Field& field : Fields)
        text += std::string(field.name) + "\t";
    text += std::string(texts::NameField) + "\n";
    for (const EntryInfo& entry : entries) {
        for (const Field& field : Fields)
            text += field.text(entry) + "\t";
        text += EscapedText(entry.name) + "\n";
    }
    return text;
}

std::string NulList(const std::vector<EntryInfo>& entries)
{
    std::string text;
    for (const EntryInfo& entry : entries) {
        for (const Field& field : Fields) {
            // Field texts are already escaped, so the link's target must bypass field.text to go
            // out raw. Any new field that holds the archive's bytes needs the same exception.
            const bool rawTarget = std::string_view(field.name) == texts::TargetField &&
                                   entry.kind == EntryInfo::Kind::Link;
            text += rawTarget ? entry.linkTarget : field.text(entry);
            // Added as a char: the literal "\0" would be read as an empty C string and add
            // nothing.
            text += '\0';
        }
        text += entry.name;
        text += '\0';
    }
    return text;
}

// Each figure is below 2^63; the sums are kept from wrapping.
std::int64_t SaturatedSum(std::int64_t sum, std::int64_t figure)
{
    // Compares before adding, because signed overflow is undefined. It needs a sum that is not
    // negative: with sum at INT64_MAX - 5, a figure of 5 still fits and 6 gives INT64_MAX.
    return figure > INT64_MAX - sum ? INT64_MAX : sum + figure;
}

std::string TotalLine(const std::vector<EntryInfo>& entries)
{
    std::int64_t size = 0;
    std::int64_t storedSize = 0;
    std::size_t withoutSizes = 0;
    std::size_t files = 0;
    for (const EntryInfo& entry : entries) {
        if (entry.kind != EntryInfo::Kind::File)
            continue;
        ++files;
        // An unusable file still counts as a file, but its sizes stay out of the sums and
        // withoutSizes reports it.
        if (entry.usable) {
            size = SaturatedSum(size, entry.size);
            storedSize = SaturatedSum(storedSize, entry.storedSize);
        } else {
            ++withoutSizes;
        }
    }
    return texts::ListTotal(files, withoutSizes, size, storedSize,
                            Ratio(size, storedSize)) +
           "\n";
}

std::string ColumnList(const std::vector<EntryInfo>& entries)
{
    std::array<std::size_t, Fields.size()> widths{};
    for (std::size_t i = 0; i < Fields.size(); ++i) {
        // Starting from the header's length keeps the header aligned when the entries' texts are
        // shorter or there are no entries.
        widths[i] = std::char_traits<char>::length(Fields[i].name);
        for (const EntryInfo& entry : entries)
            widths[i] = std::max(widths[i], Fields[i].text(entry).size());
    }
    const auto cell = [&](std::size_t i, const std::string& text) {
        // An unsigned subtraction: the widths must already cover each header and text, or it would
        // wrap to a huge count.
        const std::string padding(widths[i] - text.size(), ' ');
        return Fields[i].alignLeft ? text + padding + ColumnGap : padding + text + ColumnGap;
    };
    std::string text;
    for (std::size_t i = 0; i < Fields.size(); ++i)
        text += cell(i, Fields[i].name);
    // The name comes last and unpadded, so a long one widens no column.
    text += std::string(texts::NameField) + "\n";
    for (const EntryInfo& entry : entries) {
        for (std::size_t i = 0; i < Fields.size(); ++i)
            text += cell(i, Fields[i].text(entry));
        text += EscapedText(entry.name) + "\n";
    }
    return text + TotalLine(entries);
}

}  // namespace

std::string EntryListText(const std::vector<EntryInfo>& entries, ListForm form)
{
    switch (form) {
    case ListForm::Tabs: return TabList(entries);
    case ListForm::Nuls: return NulList(entries);
    case ListForm::Columns: break;
    }
    return ColumnList(entries);
}

}  // namespace terminal
