// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "engine/platform/input_file.h"

namespace terminal {

// Where the Windows program lies for the Linux program at programPath, in the order looked
// at: beside it (the build tree), then ../lib/quillpack/ (as the package installs both).
// Never a search, never the current folder or an archive's.
std::vector<std::string> WindowsProgramPlaces(const std::string& programPath);

// Whether the bytes of the open file, [0, Size()) as they are read now, have the SHA-256
// digest given as 64 lower-case hexadecimal digits. False when a read fails.
bool HasSha256(const InputFile& file, const std::string& hexDigest);

}  // namespace terminal
