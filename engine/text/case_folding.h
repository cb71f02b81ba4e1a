// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

// The text with every character replaced by its simple case folding (Unicode 14.0's
// CaseFolding.txt, statuses C and S: one character for one, "A" and "a" alike, "ẞ"
// and "ß" alike), so that two names Windows takes for one compare equal. Bytes that are
// no well-formed UTF-8 stay as they are.
std::string SimpleCaseFolded(std::string_view utf8);
