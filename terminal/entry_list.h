// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "engine/extraction_report.h"

namespace terminal {

// The two forms of --list. Both have the same fields, one line per item in the order
// ListEntries gives (the entries in index order, then the folders, then the links): the
// size in bytes, the stored size in bytes, the stored size as a percentage of the size,
// the kind ("file", "folder" or "link"), the permission bits in four octal digits, the
// modification time in UTC ("1969-07-20T20:17:40Z"), a link's target, escaped
// (EscapedText), and the stored path last, escaped; "-" for what the archive does not
// give or an item does not have (folders and links have no sizes). Fields added later
// come before the name, which stays last. The total counts the entries only.
enum class ListForm {
    // For people: a header, the fields in aligned columns (figures to the right), then a
    // total line. Every entry's line starts with a figure or "-"; the total line starts
    // with a word, so that no name can pass for it.
    Columns,
    // For scripts (--list --tab): a line of the fields' names, then one line per entry
    // with its fields separated by tabs, and no total.
    Tabs,
    // For scripts that must not unescape (--list --null): no header and no total; every
    // field of an item, in the order Tabs names them, ends with a NUL, eight a record;
    // the link's target and the name are the archive's bytes, not escaped.
    Nuls,
};

std::string EntryListText(const std::vector<EntryInfo>& entries, ListForm form);

}  // namespace terminal
