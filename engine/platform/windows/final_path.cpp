// SPDX-License-Identifier: MIT
#include "engine/platform/windows/final_path.h"

#include <vector>

#include "engine/platform/windows/child_handle.h"
#include "engine/platform/windows/file_identity.h"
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

std::optional<platform::FileIdentity> IdentityOfHandle(HANDLE handle)
{
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(handle, &info))
        return std::nullopt;
    return IdentityOf(info);
}

// The handle's path on its volume (\dir\name), as the file system reports it.
std::optional<std::wstring> PathOnVolume(HANDLE handle)
{
    std::vector<unsigned char> buffer(sizeof(FILE_NAME_INFO) + 4096 * sizeof(wchar_t));
    for (;;) {
        auto* info = reinterpret_cast<FILE_NAME_INFO*>(buffer.data());
        if (GetFileInformationByHandleEx(handle, FileNameInfo, info, static_cast<DWORD>(buffer.size())))
            return std::wstring(info->FileName, info->FileNameLength / sizeof(wchar_t));
        if (GetLastError() != ERROR_MORE_DATA || buffer.size() > (1u << 20))
            return std::nullopt;
        buffer.resize(buffer.size() * 2);
    }
}

// Wine (8) answers GetFinalPathNameByHandleW for a path past MAX_PATH with ERROR_MORE_DATA
// whatever the buffer: there the path is the handle's path on its volume behind the drive
// at which that path opens this very file (no reparse point at its end followed).
std::optional<std::wstring> PathThroughDrive(HANDLE handle)
{
    const std::optional<std::wstring> onVolume = PathOnVolume(handle);
    const std::optional<platform::FileIdentity> identity = IdentityOfHandle(handle);
    if (!onVolume || !identity)
        return std::nullopt;
    const DWORD drives = GetLogicalDrives();
    for (wchar_t letter = L'A'; letter <= L'Z'; ++letter) {
        if ((drives & (1u << (letter - L'A'))) == 0)
            continue;
        const std::wstring candidate = std::wstring(L"\\\\?\\") + letter + L':' + *onVolume;
        const HANDLE opened =
            CreateFileW(candidate.c_str(), FILE_READ_ATTRIBUTES,
                        ShareAll, nullptr, OPEN_EXISTING,
                        FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (opened == INVALID_HANDLE_VALUE)
            continue;
        const bool same = IdentityOfHandle(opened) == identity;
        CloseHandle(opened);
        if (same)
            return candidate;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::wstring> FinalPathOf(HANDLE handle)
{
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length = GetFinalPathNameByHandleW(
            handle, buffer.data(), static_cast<DWORD>(buffer.size()), VOLUME_NAME_DOS);
        if (length == 0)
            return GetLastError() == ERROR_MORE_DATA ? PathThroughDrive(handle) : std::nullopt;
        if (length < buffer.size())
            return std::wstring(buffer.data(), length);
        // The size asked for counts the terminating null.
        buffer.resize(length + 1);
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

}  // namespace windows
