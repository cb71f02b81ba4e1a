// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>

class InputFile;

// Where the program in front of an archive ends, from the program's own headers: for ELF
// (32 or 64 bits, either byte order) the end of its last section, program header table
// or section table; for PE the end of its headers, its last section, its COFF symbol
// table with the string table after it, and its certificate table. Nothing when the front
// is neither, or its headers do not hold (then no end can be said, and none is checked).
std::optional<std::int64_t> ProgramPartEnd(const InputFile& image);
