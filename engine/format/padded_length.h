// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

// Padmé: a length rounded up so that it shows only its magnitude and a few leading bits.
// For L with E = floor(log2 L) and S = floor(log2 E) + 1, L is rounded up to a multiple of
// 2^(E - S); where E - S is not positive (L < 8) it stays as it is, and Padmé(0) = 0. It
// adds at most about 12% (less as L grows), and never passes the next power of two.
namespace format {

// For lengths below 2^63 (the layout's are far below).
std::uint64_t Padme(std::uint64_t length);

}  // namespace format
