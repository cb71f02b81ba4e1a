// SPDX-License-Identifier: MIT
#include "engine/platform/folder_walk.h"

#include <windows.h>

#include <algorithm>

#include "engine/platform/held_folder.h"
#include "engine/platform/stored_names.h"
#include "engine/platform/windows/child_handle.h"
#include "engine/platform/windows/file_identity.h"
#include "engine/platform/windows/file_time.h"
#include "engine/platform/windows/final_path.h"
#include "engine/platform/windows/wide_path.h"

namespace platform {

namespace {

// Windows keeps no permission bits: files read as anybody's to read and write, folders
// also to enter.
constexpr Permissions FileBits = 0666;
constexpr Permissions FolderBits = 0777;

ItemStatus StatusOf(HANDLE opened, const BY_HANDLE_FILE_INFORMATION& info)
{
    ItemStatus item;
    const DWORD attributes = info.dwFileAttributes;
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
        item.kind = ItemKind::Link;
    else if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        item.kind = ItemKind::Folder;
    else if (GetFileType(opened) == FILE_TYPE_DISK)
        item.kind = ItemKind::File;
    item.size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    item.bits = item.kind == ItemKind::Folder ? FolderBits : FileBits;
    item.modified = windows::SecondsOf(info.ftLastWriteTime);
    item.identity = windows::IdentityOf(info);
    return item;
}

// The status of what is open at opened; none when it cannot be read.
std::optional<ItemStatus> StatusOfHandle(HANDLE opened)
{
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(opened, &info))
        return std::nullopt;
    return StatusOf(opened, info);
}

// Looks name up in folder, never through a reparse point; false when it has gone
// (nothing to list), and error set when it could not be looked at for another reason.
// A link's target is left empty: it is not read from the reparse data here.
bool LookAt(HANDLE folder, const std::string& name, FolderItem& item, bool& error)
{
    const HANDLE opened = windows::OpenChildHandle(folder, name, FILE_READ_ATTRIBUTES);
    if (opened == INVALID_HANDLE_VALUE) {
        const DWORD why = GetLastError();
        error = why != ERROR_FILE_NOT_FOUND && why != ERROR_PATH_NOT_FOUND;
        return false;
    }
    const std::optional<ItemStatus> status = StatusOfHandle(opened);
    CloseHandle(opened);
    if (!status) {
        error = true;
        return false;
    }
    item.name = name;
    item.status = *status;
    return true;
}

}  // namespace

std::optional<ItemStatus> StatusAt(const std::string& path)
{
    const std::optional<std::wstring> wide = windows::FilePath(path);
    if (!wide)
        return std::nullopt;
    const HANDLE opened = CreateFileW(wide->c_str(), FILE_READ_ATTRIBUTES, windows::ShareAll, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (opened == INVALID_HANDLE_VALUE)
        return std::nullopt;
    const std::optional<ItemStatus> status = StatusOfHandle(opened);
    CloseHandle(opened);
    return status;
}

std::optional<std::vector<FolderItem>> ItemsOf(const HeldFolder& folder)
{
    if (!folder.IsOpen())
        return std::nullopt;
    const HANDLE held = windows::AsHandle(folder.Handle());
    const std::optional<std::wstring> pattern = windows::ChildPath(held, "*");
    if (!pattern)
        return std::nullopt;
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileExW(pattern->c_str(), FindExInfoBasic, &found,
                                           FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (search == INVALID_HANDLE_VALUE)
        return std::nullopt;
    std::vector<FolderItem> items;
    bool error = false;
    do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..")
            continue;
        FolderItem item;
        const std::string utf8 = windows::Utf8(name);
        // A name Windows cannot hold (one made by another system on a shared disk) cannot
        // be opened either: it is listed unlooked at, for the writer to name and leave out,
        // and the folder's other items are listed all the same.
        if (!CanHoldName(utf8)) {
            item.name = utf8;
            items.push_back(std::move(item));
        } else if (LookAt(held, utf8, item, error)) {
            // The listing tells a link or junction even where opening it reaches its target
            // (Wine opens a link to a folder as that folder).
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
                item.status.kind = ItemKind::Link;
            items.push_back(std::move(item));
        }
    } while (!error && FindNextFileW(search, &found));
    error = error || GetLastError() != ERROR_NO_MORE_FILES;
    FindClose(search);
    if (error)
        return std::nullopt;
    std::sort(items.begin(), items.end(),
              [](const FolderItem& a, const FolderItem& b) { return a.name < b.name; });
    return items;
}

std::string ResolvedLastPart(const std::string& path)
{
    const std::optional<std::wstring> wide = windows::FilePath(path);
    if (!wide)
        return {};
    const HANDLE handle =
        CreateFileW(wide->c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return {};
    const std::optional<std::wstring> resolved = windows::FinalPathOf(handle);
    CloseHandle(handle);
    if (!resolved)
        return {};
    // A volume's root (\\?\C:\) has no last part.
    return windows::Utf8(resolved->substr(resolved->rfind(L'\\') + 1));
}

}  // namespace platform
