// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace terminal {

// The text with everything that could drive a terminal written out instead: C0 controls,
// DEL and the C1 controls (raw, or encoded in UTF-8) as \n, \t, \r, \e or \xHH (\u0085 for
// an encoded C1 control), bytes that are not part of a valid UTF-8 sequence as \xHH, and
// the backslash itself as \\, so that the result reads back unambiguously. Printable
// characters, ASCII or not, stay as they are.
std::string EscapedText(std::string_view text);

}  // namespace terminal
