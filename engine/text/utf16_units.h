// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string_view>

// The length of UTF-8 text in UTF-16 code units, as the window's toolkit counts the text it
// decodes from these bytes: one unit for a character of the Basic Multilingual Plane, two
// for one beyond it, and one (the replacement character) for each byte that does not
// belong to a well-formed sequence (an overlong form, a surrogate, a value past U+10FFFF,
// a stray or missing continuation byte). A byte order mark that starts the text is dropped,
// as the toolkit drops it. Both faces count a password's characters so.
std::size_t Utf16Units(std::string_view utf8);

// Whether the text is UTF-8 through and through: every byte in a well-formed sequence, as
// above (a byte order mark is a character like any other here).
bool IsWellFormedUtf8(std::string_view utf8);

// The length of the well-formed UTF-8 sequence (as above) that starts at position, or 0
// where the byte there starts none.
std::size_t Utf8SequenceLength(std::string_view utf8, std::size_t position);
