// SPDX-License-Identifier: MIT
#include "engine/platform/windows/regular_file.h"

// Asks for the handle's type first, so a pipe or console is turned away before any file query; a
// failed query also gives none.
std::optional<std::uint64_t> RegularSize(HANDLE handle)
{
    BY_HANDLE_FILE_INFORMATION info;
    LARGE_INTEGER size;
    if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 || !GetFileSizeEx(handle, &size) ||
        size.QuadPart < 0)
        return std::nullopt;
    return static_cast<std::uint64_t>(size.QuadPart);
}
