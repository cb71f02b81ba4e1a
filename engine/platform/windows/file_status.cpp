// SPDX-License-Identifier: MIT
#include "engine/platform/file_status.h"

#include "engine/platform/windows/regular_file.h"
#include "engine/platform/windows/wide_path.h"

namespace platform {

std::optional<std::uint64_t> RegularFileSize(const std::string& path)
{
    const std::optional<std::wstring> wide = windows::FilePath(path);
    if (!wide)
        return std::nullopt;
    // No access asked: only the file's status is read, so nobody's sharing is in the way.
    const HANDLE opened = CreateFileW(wide->c_str(), 0,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (opened == INVALID_HANDLE_VALUE)
        return std::nullopt;
    const std::optional<std::uint64_t> size = RegularSize(opened);
    CloseHandle(opened);
    return size;
}

std::optional<std::uint64_t> SizeAt(const std::string& path)
{
    const std::optional<std::wstring> wide = windows::FilePath(path);
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!wide || !GetFileAttributesExW(wide->c_str(), GetFileExInfoStandard, &data))
        return std::nullopt;
    return (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

bool SomethingAt(const std::string& path)
{
    const std::optional<std::wstring> wide = windows::FilePath(path);
    // A link's own attributes: it is not followed.
    return wide && GetFileAttributesW(wide->c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace platform
