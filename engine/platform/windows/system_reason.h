// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include <string>

namespace windows {

// The system's words for an error code (as GetLastError gives it), in UTF-8, without the
// line break and full stop its texts end with; "error N" where it has none.
std::string SystemReason(DWORD code);

}  // namespace windows
