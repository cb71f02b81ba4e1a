// SPDX-License-Identifier: MIT
#include "engine/platform/windows/final_path.h"

#include <vector>

#include "engine/platform/windows/wide_path.h"

namespace windows {

namespace {

// A path without its trailing separator (a volume's root keeps one: \\?\C:\ ).
std::wstring WithoutTrailingSeparator(std::wstring path)
{
    if (path.size() > 1 && path.back() == L'\\' && path[path.size() - 2] != L':')
        path.pop_back();
    return path;
}

}  // namespace

std::optional<std::wstring> FinalPathOf(HANDLE handle)
{
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length = GetFinalPathNameByHandleW(
            handle, buffer.data(), static_cast<DWORD>(buffer.size()), VOLUME_NAME_DOS);
        if (length == 0)
            return std::nullopt;
        if (length < buffer.size())
            return std::wstring(buffer.data(), length);
        buffer.resize(length);
    }
}

std::optional<std::wstring> ChildPath(HANDLE folder, const std::string& name)
{
    const std::optional<std::wstring> base = FinalPathOf(folder);
    const std::optional<std::wstring> part = Utf16(name);
    if (!base || !part)
        return std::nullopt;
    const std::wstring parent = WithoutTrailingSeparator(*base);
    return parent.back() == L'\\' ? parent + *part : parent + L'\\' + *part;
}

bool LiesIn(HANDLE child, HANDLE folder)
{
    const std::optional<std::wstring> childPath = FinalPathOf(child);
    const std::optional<std::wstring> folderPath = FinalPathOf(folder);
    if (!childPath || !folderPath)
        return false;
    const std::size_t separator = childPath->rfind(L'\\');
    if (separator == std::wstring::npos)
        return false;
    return WithoutTrailingSeparator(childPath->substr(0, separator + 1)) ==
           WithoutTrailingSeparator(*folderPath);
}

}  // namespace windows
