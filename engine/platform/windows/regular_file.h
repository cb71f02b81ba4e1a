// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>

// The size of the file open at handle when it is a regular file on a disk: not a folder,
// a device (NUL, CON, a port) or a pipe.
std::optional<std::uint64_t> RegularSize(HANDLE handle);
