// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace windows {

// The full path (\\?\ form) a handle is open at now, links followed up to it; none when
// it cannot be told.
std::optional<std::wstring> FinalPathOf(HANDLE handle);

// The full path of name (one part) inside the folder open at folder, as that folder's
// path is now.
std::optional<std::wstring> ChildPath(HANDLE folder, const std::string& name);

}  // namespace windows
