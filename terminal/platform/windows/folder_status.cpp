// SPDX-License-Identifier: MIT
#include "terminal/platform/folder_status.h"

#include "engine/platform/windows/child_handle.h"
#include "engine/platform/windows/system_reason.h"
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

bool MakeFolders(const std::string& path, std::vector<std::string>& made, std::string& reason)
{
    // Each prefix that ends before a separator, then the whole path; a drive ("C:") is
    // no folder to make.
    for (std::size_t end = path.find_first_of("/\\", 1);; end = path.find_first_of("/\\", end + 1)) {
        const std::string part = path.substr(0, end);
        const std::optional<std::wstring> wide = windows::FilePath(part);
        if (!part.empty() && part.back() != ':' && part.back() != '/' && part.back() != '\\') {
            if (!wide) {
                reason = windows::SystemReason(ERROR_INVALID_NAME);
                return false;
            }
            if (CreateDirectoryW(wide->c_str(), nullptr) != 0) {
                made.push_back(part);
            } else {
                const DWORD error = GetLastError();
                if (error != ERROR_ALREADY_EXISTS || !FolderAt(part)) {
                    reason = windows::SystemReason(error == ERROR_ALREADY_EXISTS ? ERROR_DIRECTORY : error);
                    return false;
                }
            }
        }
        if (end == std::string::npos)
            return true;
    }
}

void RemoveEmptyFolders(const std::vector<std::string>& made)
{
    for (auto folder = made.rbegin(); folder != made.rend(); ++folder)
        if (const std::optional<std::wstring> wide = windows::FilePath(*folder))
            RemoveDirectoryW(wide->c_str());
}

}  // namespace terminal::platform
