// SPDX-License-Identifier: MIT
#include "engine/platform/windows/wide_path.h"

#include <climits>
#include <vector>

namespace windows {

namespace {

// Converts text between UTF-8 and UTF-16, and turns a UTF-8 path into a full wide path in the long
// form. Each conversion first asks the system for the length, then fills a string of that size.
// Utf16 reports failure as none, Utf8 as an empty string.
const std::wstring LongPrefix = L"\\\\?\\";
const std::wstring LongUncPrefix = L"\\\\?\\UNC\\";
const std::wstring DevicePrefix = L"\\\\.\\";
const std::wstring UncPrefix = L"\\\\";

bool StartsWith(const std::wstring& text, const std::wstring& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

std::optional<std::wstring> Utf16(const std::string& text)
{
    // Handled apart because the system call fails on a zero length, while empty text is valid.
    if (text.empty())
        return std::wstring();
    if (text.size() > static_cast<std::size_t>(INT_MAX))
        return std::nullopt;
    const int length = static_cast<int>(text.size());
    const int wide = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), length,
                                         nullptr, 0);
    if (wide <= 0)
        return std::nullopt;
    std::wstring converted(static_cast<std::size_t>(wide), L'\0');
    if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), length,
                            converted.data(), wide) != wide)
        return std::nullopt;
    return converted;
}

std::string Utf8(const std::wstring& text)
{
    if (text.empty() || text.size() > static_cast<std::size_t>(INT_MAX))
        return std::string();
    const int length = static_cast<int>(text.size());
    const int narrow = WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0,
                                           nullptr, nullptr);
    if (narrow <= 0)
        return std::string();
    // An unpaired surrogate does not fail: it becomes U+FFFD, so such a name does not convert back
    // to itself.
    std::string converted(static_cast<std::size_t>(narrow), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), length, converted.data(), narrow, nullptr,
                        nullptr);
    return converted;
}

std::optional<std::wstring> FilePath(const std::string& path)
{
    const std::optional<std::wstring> wide = Utf16(path);
    if (!wide || wide->empty())
        return std::nullopt;
    // Already in a literal form, so it is passed on untouched, with any '/' or ".." still in it.
    if (StartsWith(*wide, LongPrefix) || StartsWith(*wide, DevicePrefix))
        return wide;
    // Making it full also turns '/' into '\' and resolves "." and "..": the long form
    // takes every character literally.
    std::vector<wchar_t> full(MAX_PATH);
    for (;;) {
        const DWORD length = GetFullPathNameW(wide->c_str(), static_cast<DWORD>(full.size()),
                                              full.data(), nullptr);
        if (length == 0)
            return std::nullopt;
        // On success the length leaves out the closing null; when the buffer is too small, it is
        // the size needed with the null included. So a result equal to the buffer size means
        // another round.
        if (length < full.size()) {
            const std::wstring made(full.data(), length);
            if (StartsWith(made, DevicePrefix) || StartsWith(made, LongPrefix))
                return made;
            // Tested after the device and long prefixes, which also begin with two backslashes.
            // \\server\share\a becomes \\?\UNC\server\share\a, and C:\dir\a becomes \\?\C:\dir\a.
            if (StartsWith(made, UncPrefix))
                return LongUncPrefix + made.substr(UncPrefix.size());
            return LongPrefix + made;
        }
        full.resize(length);
    }
}

}  // namespace windows
