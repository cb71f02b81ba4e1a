// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// Reads a decimal number the way the C runtime's atol does: leading white space, an
// optional sign, then decimal digits up to the first other character; 0 when no digit
// comes. Unlike atol it never overflows: a value outside the signed 64-bit range gives
// no value at all.
std::optional<std::int64_t> CheckedAtol(std::string_view text);
