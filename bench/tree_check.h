// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "bench/tree.h"

// True when folder holds the tree again under its stored paths, and nothing else: every
// folder (empty ones too) and file with the source's bits less the umask and its
// modification time, every file with its bytes, every link with its target. Names the
// first differences on stderr. withBytes false compares all but the files' bytes.
bool TreeExtractedWhole(const Tree& tree, const std::string& folder, bool withBytes);
