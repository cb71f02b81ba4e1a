// SPDX-License-Identifier: MIT
#include "engine/platform/windows/child_handle.h"

#include <optional>

#include "engine/platform/windows/final_path.h"

namespace windows {

// The Win32 calls open nothing relative to a handle, so the child is opened by the full
// path the held folder has now and then checked to lie in that folder. What remains is
// a folder on the way that is swapped and swapped back between the open and the check:
// the child is then refused only if it is still elsewhere at the check. No reparse point
// at the child itself is ever followed.
HANDLE OpenChildHandle(HANDLE folder, const std::string& name, DWORD access)
{
    const std::optional<std::wstring> path = ChildPath(folder, name);
    if (!path) {
        SetLastError(ERROR_INVALID_NAME);
        return INVALID_HANDLE_VALUE;
    }
    const HANDLE opened =
        CreateFileW(path->c_str(), access, ShareAll, nullptr, OPEN_EXISTING,
                    FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (opened == INVALID_HANDLE_VALUE)
        return opened;
    if (!LiesIn(opened, folder)) {
        CloseHandle(opened);
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    return opened;
}

}  // namespace windows
