// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace platform {

// A fresh name for a temporary file that the usual listings hide: ".quillpack-" and
// twelve random letters or digits.
std::string HiddenName();

}  // namespace platform
