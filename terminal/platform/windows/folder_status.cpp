// SPDX-License-Identifier: MIT
#include "terminal/platform/folder_status.h"

#include "engine/platform/windows/child_handle.h"
#include "engine/platform/windows/wide_path.h"

namespace terminal::platform {

// Opened (a reparse point followed to its target) and asked, rather than its attributes
// read by name, which would describe a reparse point itself.
bool FolderAt(const std::string& path)
{
    const std::optional<std::wstring> wide = windows::FilePath(path);
    if (!wide)
        return false;
    const HANDLE opened = CreateFileW(wide->c_str(), FILE_READ_ATTRIBUTES, windows::ShareAll,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (opened == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION information{};
    const bool folder = GetFileInformationByHandle(opened, &information) != 0 &&
                        (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    CloseHandle(opened);
    return folder;
}

}  // namespace terminal::platform
