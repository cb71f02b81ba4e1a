// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// What the writer knows of a listed file before it reads it: the name its entry line
// will carry and the size stat gives. The file is opened and read later, and is stored
// only when it is then still a regular file of that size.
struct ListedFile {
    std::string path;
    std::string name;        // the part of path after its last '/'
    std::uint64_t size = 0;  // 0 when it is missing, not a regular file, or empty
    bool nameFits = true;    // no tab or line feed, which an entry line cannot hold
};

std::vector<ListedFile> SurveyListedFiles(const std::vector<std::string>& paths);

// The pieces a file is read and deflated in; at least one, so that every listed file is
// opened once (and a file that does not open is reported).
std::size_t PieceCount(const ListedFile& file);
