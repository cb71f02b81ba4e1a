// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include <string>

namespace windows {

// Every sharing allowed: holding something open never keeps others from renaming,
// replacing or deleting it.
constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Opens what is at name (one part) inside the folder open at folder with the access
// asked, never through a reparse point at name (the reparse point itself is opened), and
// only when it is found to lie in that folder. INVALID_HANDLE_VALUE on failure, with the
// system's error as the last error (ERROR_FILE_NOT_FOUND when nothing is there).
HANDLE OpenChildHandle(HANDLE folder, const std::string& name, DWORD access);

}  // namespace windows
