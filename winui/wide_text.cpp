// SPDX-License-Identifier: MIT
#include "winui/wide_text.h"

#include <windows.h>

#include "engine/platform/windows/wide_path.h"

namespace winui {

// Converts text both ways between UTF-8 and UTF-16; the path variants convert first and then swap
// the slashes in the result.
std::wstring ShownText(const std::string& utf8)
{
    if (utf8.empty())
        return {};
    // This first call only counts units: the two bytes of "é" give 1. The explicit length leaves
    // out a terminating null.
    const int units = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()),
                                          nullptr, 0);
    std::wstring text(static_cast<std::size_t>(units), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(),
                        units);
    return text;
}

std::string EngineText(const std::wstring& text)
{
    return windows::Utf8(text);
}

std::string EnginePath(const std::wstring& path)
{
    std::string text = EngineText(path);
    // Every byte of a multi-byte UTF-8 character is 0x80 or above, so none can match the
    // backslash.
    for (char& byte : text) {
        if (byte == '\\')
            byte = '/';
    }
    return text;
}

std::wstring RowPath(std::wstring path)
{
    for (wchar_t& unit : path) {
        if (unit == L'\\')
            unit = L'/';
    }
    return path;
}

}  // namespace winui
