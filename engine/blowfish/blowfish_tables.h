// SPDX-License-Identifier: MIT
#pragma once
// The tables are generated: python3 make_tables.py rewrites blowfish_tables.cpp.

#include <cstdint>

// The standard initial Blowfish tables: the hexadecimal digits of the fractional part of
// pi, 32 bits at a time, the 18 P words first, then S-boxes 0 to 3.
extern const std::uint32_t BlowfishInitialP[18];
extern const std::uint32_t BlowfishInitialS[4][256];
