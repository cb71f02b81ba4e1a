// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

// Writes all length bytes at the handle's file position, going on after short writes.
// False on any error.
bool WriteAll(HANDLE handle, const void* data, std::size_t length);

// The same at offset, each write given its offset (no file position is shared between
// threads that write one file at once).
bool WriteAllAt(HANDLE handle, const void* data, std::size_t length, std::uint64_t offset);
