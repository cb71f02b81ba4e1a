// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The index text of an archive read out of its index area: a pure function over bytes
// that may be damaged or hostile. Every size is parsed without overflow and every parse
// ends; nothing outside the given bytes is read.
namespace format {

// One entry line as it stands: the stored name and its "u|c" size field. A line without
// a tab before its line feed has a name but no size field.
struct IndexLine {
    std::string name;
    std::optional<std::string> sizeField;
};

// One entry as the extractor uses it: the stored name and each of the two sizes only
// when it is a usable size (up to 2^63 - 1, from 0 for the file, which may be empty, and
// from 1 for its block; atol's 0 for a field without digits is not one). A line without a
// size field has neither.
struct IndexEntry {
    std::string name;
    std::optional<std::int64_t> size;
    std::optional<std::int64_t> storedSize;
};

// How a name is taken from its line: the part after its last '/', as the plain layout's
// readers take it, or the whole path, for an archive whose names are relative paths.
enum class NameForm { LastPart, WholePath };

// The entry lines of the index area, in index order. The text ends at the first zero
// byte or with the area; an area holding no more than the header holds no lines.
std::vector<IndexLine> ReadIndexLines(const unsigned char* area, std::size_t length,
                                      NameForm form = NameForm::LastPart);

// The same lines with their sizes read.
std::vector<IndexEntry> ReadIndexEntries(const unsigned char* area, std::size_t length,
                                         NameForm form = NameForm::LastPart);

// One line's sizes read.
IndexEntry ReadSizeField(IndexLine line);

}  // namespace format
