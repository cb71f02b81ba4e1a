// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace terminal {

// The text with everything that could drive a terminal or reorder what it shows written
// out instead: C0 controls, DEL and the C1 controls (raw, or encoded in UTF-8) as \n, \t,
// \r, \e or \xHH, the encoded C1 controls and the bidirectional embeddings, overrides and
// isolates (U+202A-U+202E, U+2066-U+2069) as \uHHHH, bytes that are not part of a valid
// UTF-8 sequence as \xHH, and the backslash itself as \\ (except on Windows, where it
// separates a path's parts and no name holds it), so that the result reads back
// unambiguously and a name cannot turn around what follows it on screen. Other printable
// characters, ASCII or not, stay as they are.
std::string EscapedText(std::string_view text);

}  // namespace terminal
