// SPDX-License-Identifier: MIT
#include "terminal/entry_list.h"

#include <cstdint>
#include <cstdio>

#include "terminal/escaped_text.h"
#include "terminal/terminal_texts.h"

namespace terminal {
namespace {

std::string Figures(std::int64_t size, std::int64_t storedSize)
{
    std::string ratio = "-";
    if (size > 0) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.1f%%",
                      static_cast<double>(storedSize) * 100 / static_cast<double>(size));
        ratio = buffer;
    }
    return std::to_string(size) + "\t" + std::to_string(storedSize) + "\t" + ratio;
}

}  // namespace

std::string EntryListText(const std::vector<EntryInfo>& entries)
{
    std::string text;
    std::int64_t size = 0;
    std::int64_t storedSize = 0;
    for (const EntryInfo& entry : entries) {
        text += EscapedText(entry.name) + "\t";
        if (entry.usable) {
            text += Figures(entry.size, entry.storedSize);
            // Each figure is below 2^63; their sums are kept from wrapping.
            size = entry.size > INT64_MAX - size ? INT64_MAX : size + entry.size;
            storedSize =
                entry.storedSize > INT64_MAX - storedSize ? INT64_MAX : storedSize + entry.storedSize;
        } else {
            text += "-\t-\t-";
        }
        text += "\n";
    }
    return text + texts::ListTotal + "\t" + Figures(size, storedSize) + "\n";
}

}  // namespace terminal
