// SPDX-License-Identifier: MIT
#pragma once

#include <vector>

#include "engine/format/index_extension.h"

// The records of an archive's extension: that names are relative paths, the bits and time
// of every stored entry (in records of at most AttributesPerRecord entries), one record
// per folder and one per link, in that order. None at all when nothing is stored, so that
// an empty archive keeps the plain layout byte for byte.
std::vector<format::Record> IndexRecords(const std::vector<format::EntryAttributes>& attributes,
                                         const std::vector<format::FolderRecord>& folders,
                                         const std::vector<format::SymbolicLinkRecord>& links);

constexpr std::size_t AttributesPerRecord = 1000000;
