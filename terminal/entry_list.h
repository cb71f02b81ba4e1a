// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "engine/extraction_report.h"

namespace terminal {

// The two forms of --list. Both have the same fields, in index order of the entries: the
// size in bytes, the stored size in bytes, the stored size as a percentage of the size,
// and the name last, escaped (EscapedText); "-" for a figure the index does not give.
// Fields added later come before the name, which stays last.
enum class ListForm {
    // For people: a header, the fields in aligned columns (figures to the right), then a
    // total line. Every entry's line starts with a figure or "-"; the total line starts
    // with a word, so that no name can pass for it.
    Columns,
    // For scripts (--list --tab): a line of the fields' names, then one line per entry
    // with its fields separated by tabs, and no total.
    Tabs,
};

std::string EntryListText(const std::vector<EntryInfo>& entries, ListForm form);

}  // namespace terminal
