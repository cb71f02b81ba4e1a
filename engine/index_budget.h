// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <vector>

#include "engine/listed_file.h"

// The longest index text the listed files could need: the markers, and for each file
// that may be stored its name, a tab, the digits of its size, '|', the digits of the
// largest block zlib may make of it (compressBound) and a line feed. Known before any
// file is read, so that a list the index area cannot describe is refused at once.
std::uint64_t LongestIndexText(const std::vector<ListedFile>& files);
