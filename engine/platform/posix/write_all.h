// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>

// Writes all length bytes to the descriptor, going on after short writes and
// interruptions. False on any error, recorded as the layer's failure reason.
bool WriteAll(int descriptor, const void* data, std::size_t length);
