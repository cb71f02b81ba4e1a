// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>

// Zeroing of secrets a run held (a password's copies), in a way the compiler does not drop.
namespace seal {

void Wipe(void* bytes, std::size_t length);

}  // namespace seal
