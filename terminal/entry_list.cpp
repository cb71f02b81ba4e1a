// SPDX-License-Identifier: MIT
#include "terminal/entry_list.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "terminal/escaped_text.h"
#include "terminal/terminal_texts.h"

namespace terminal {
namespace {

const char* const Unknown = "-";
const char* const ColumnGap = "  ";

// The stored size as a percentage of the size, or "" when there is no size to divide by.
std::string Ratio(std::int64_t size, std::int64_t storedSize)
{
    if (size <= 0)
        return "";
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f%%",
                  static_cast<double>(storedSize) * 100 / static_cast<double>(size));
    return buffer;
}

std::string Figure(const EntryInfo& entry, std::int64_t figure)
{
    return entry.usable ? std::to_string(figure) : Unknown;
}

// A field of an entry's line before its name: its name in the header and its text.
struct Field {
    const char* name;
    std::string (*text)(const EntryInfo& entry);
};

// The fields before the name, in their order in both forms. A new field goes here.
const std::array<Field, 3> Fields{{
    {texts::SizeField, [](const EntryInfo& entry) { return Figure(entry, entry.size); }},
    {texts::StoredField,
     [](const EntryInfo& entry) { return Figure(entry, entry.storedSize); }},
    {texts::RatioField,
     [](const EntryInfo& entry) {
         const std::string ratio = entry.usable ? Ratio(entry.size, entry.storedSize) : "";
         return ratio.empty() ? std::string(Unknown) : ratio;
     }},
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

// Each figure is below 2^63; the sums are kept from wrapping.
std::int64_t SaturatedSum(std::int64_t sum, std::int64_t figure)
{
    return figure > INT64_MAX - sum ? INT64_MAX : sum + figure;
}

std::string TotalLine(const std::vector<EntryInfo>& entries)
{
    std::int64_t size = 0;
    std::int64_t storedSize = 0;
    std::size_t withoutSizes = 0;
    for (const EntryInfo& entry : entries) {
        if (entry.usable) {
            size = SaturatedSum(size, entry.size);
            storedSize = SaturatedSum(storedSize, entry.storedSize);
        } else {
            ++withoutSizes;
        }
    }
    return texts::ListTotal(entries.size(), withoutSizes, size, storedSize,
                            Ratio(size, storedSize)) +
           "\n";
}

std::string ColumnList(const std::vector<EntryInfo>& entries)
{
    std::array<std::size_t, Fields.size()> widths{};
    for (std::size_t i = 0; i < Fields.size(); ++i) {
        widths[i] = std::char_traits<char>::length(Fields[i].name);
        for (const EntryInfo& entry : entries)
            widths[i] = std::max(widths[i], Fields[i].text(entry).size());
    }
    const auto cell = [&](std::size_t i, const std::string& text) {
        return std::string(widths[i] - text.size(), ' ') + text + ColumnGap;
    };
    std::string text;
    for (std::size_t i = 0; i < Fields.size(); ++i)
        text += cell(i, Fields[i].name);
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
    return form == ListForm::Tabs ? TabList(entries) : ColumnList(entries);
}

}  // namespace terminal
