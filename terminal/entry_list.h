// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "engine/extraction_report.h"

namespace terminal {

// What --list prints: one line per entry, in index order, with the name (control
// characters escaped), the size and the stored size in bytes and the stored size as a
// percentage of the size, separated by tabs; "-" for figures the index does not give.
// Then the line "total" with the sums of the usable entries.
std::string EntryListText(const std::vector<EntryInfo>& entries);

}  // namespace terminal
