// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <vector>

#include "engine/write/listed_file.h"

// The index text the listed files should need at most: the markers, and for each file
// that may be stored its entry line with the largest block zlib makes of it in one call
// (compressBound). Known before any file is read, so that a list the index area cannot
// describe is refused at once. A file of several pieces may come out a few bytes above
// compressBound (each piece ends with a flush), so the writer checks the real text again.
std::uint64_t LongestIndexText(const std::vector<ListedFile>& files);
