// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>

// Writes all length bytes to the descriptor, going on after short writes and
// interruptions. False on any error, whose code errno then holds.
bool WriteAll(int descriptor, const void* data, std::size_t length);

// The same at offset, by positional writes that leave the file position alone.
bool WriteAllAt(int descriptor, const void* data, std::size_t length, std::uint64_t offset);
