// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include <cstddef>

// Writes all length bytes at the handle's file position, going on after short writes.
// False on any error.
bool WriteAll(HANDLE handle, const void* data, std::size_t length);
