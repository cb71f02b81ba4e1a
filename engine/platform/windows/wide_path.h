// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "engine/platform/file_permissions.h"

// The engine's paths and stored names are UTF-8; the wide Win32 calls take UTF-16.
namespace windows {

// None when text is not valid UTF-8.
std::optional<std::wstring> Utf16(const std::string& text);
std::string Utf8(const std::wstring& text);

// path as the wide file calls take it: made full, and in the \\?\ form, which lifts the
// MAX_PATH limit (a device path such as \\.\NUL stays as it is). None when path is not
// valid UTF-8 or cannot be made full.
std::optional<std::wstring> FilePath(const std::string& path);

inline HANDLE AsHandle(platform::NativeHandle handle)
{
    return reinterpret_cast<HANDLE>(handle);
}

inline platform::NativeHandle AsNative(HANDLE handle)
{
    return reinterpret_cast<platform::NativeHandle>(handle);
}

}  // namespace windows
