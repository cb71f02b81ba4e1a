// SPDX-License-Identifier: MIT
#include "engine/platform/held_folder.h"

#include <algorithm>
#include <optional>

#include "engine/platform/hidden_name.h"
#include "engine/platform/stored_names.h"
#include "engine/platform/windows/child_handle.h"
#include "engine/platform/windows/file_identity.h"
#include "engine/platform/windows/file_time.h"
#include "engine/platform/windows/final_path.h"
#include "engine/platform/windows/wide_path.h"

namespace {

using OpenResult = HeldFolder::OpenResult;

// Listing, reading and setting its own times; held folders are opened without the
// right to set times only where the user may not (a folder of another user's).
constexpr DWORD FolderAccess = FILE_LIST_DIRECTORY | FILE_TRAVERSE | FILE_READ_ATTRIBUTES |
                               FILE_WRITE_ATTRIBUTES | SYNCHRONIZE;
constexpr DWORD ReadOnlyFolderAccess = FolderAccess & ~static_cast<DWORD>(FILE_WRITE_ATTRIBUTES);

HANDLE HandleOf(platform::NativeHandle handle)
{
    return windows::AsHandle(handle);
}

bool IsMissing(DWORD error)
{
    return error == ERROR_FILE_NOT_FOUND;
}

// Opens the folder at path with FolderAccess, else with ReadOnlyFolderAccess.
HANDLE OpenFolderPath(const std::wstring& path)
{
    for (const DWORD access : {FolderAccess, ReadOnlyFolderAccess}) {
        const HANDLE opened = CreateFileW(path.c_str(), access, windows::ShareAll, nullptr,
                                          OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (opened != INVALID_HANDLE_VALUE || GetLastError() != ERROR_ACCESS_DENIED)
            return opened;
    }
    return INVALID_HANDLE_VALUE;
}

// Opens the child folder name of folder, never through a reparse point.
HANDLE OpenChildFolder(HANDLE folder, const std::string& name)
{
    for (const DWORD access : {FolderAccess, ReadOnlyFolderAccess}) {
        const HANDLE opened = windows::OpenChildHandle(folder, name, access);
        if (opened != INVALID_HANDLE_VALUE || GetLastError() != ERROR_ACCESS_DENIED)
            return opened;
    }
    return INVALID_HANDLE_VALUE;
}

// What an opened handle is, for a folder to be held: Opened when it is a folder (and no
// reparse point, where reparse points count).
OpenResult KindOf(HANDLE opened, bool reparsePointIsLink)
{
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(opened, &info))
        return OpenResult::Failed;
    if (reparsePointIsLink && (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
        return OpenResult::Link;
    return (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? OpenResult::Opened
                                                                   : OpenResult::NotFolder;
}

// Adopts opened into folder when it is a folder to hold; closes it otherwise.
OpenResult Hold(HANDLE opened, bool reparsePointIsLink, platform::NativeHandle& handle)
{
    const OpenResult kind = KindOf(opened, reparsePointIsLink);
    if (kind == OpenResult::Opened)
        handle = windows::AsNative(opened);
    else
        CloseHandle(opened);
    return kind;
}

// Whether what is at path is a folder (a link's target when the link is followed).
bool IsFolderAt(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Whether a reparse point is at path: Wine's CreateSymbolicLinkW may report success
// having made nothing.
bool ReparsePointAt(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

// Makes a link at path to target, a folder link when the target is a folder now.
bool MakeLinkAt(const std::wstring& path, const std::wstring& target, const std::wstring& folder)
{
    const bool relative = target.size() < 2 || (target[1] != L':' && target[0] != L'\\');
    const bool toFolder = IsFolderAt(relative ? folder + L'\\' + target : target);
    const DWORD flags = SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE |
                        (toFolder ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0);
    return CreateSymbolicLinkW(path.c_str(), target.c_str(), flags) && ReparsePointAt(path);
}

// Removes the link at path, a folder link or a file link.
void RemoveLink(const std::wstring& path)
{
    if (!DeleteFileW(path.c_str()))
        RemoveDirectoryW(path.c_str());
}

}  // namespace

namespace platform {

bool IsOnePart(const std::string& name)
{
    // CanHoldName refuses "", "." and "..", separators and device names already.
    return name != "." && name != ".." && name.find('/') == std::string::npos && CanHoldName(name);
}

}  // namespace platform

void HeldFolder::Close()
{
    if (handle != platform::NoHandle)
        CloseHandle(HandleOf(handle));
    handle = platform::NoHandle;
}

HeldFolder::OpenResult HeldFolder::OpenChosen(const std::string& path, HeldFolder& folder)
{
    folder.Close();
    const std::optional<std::wstring> wide = windows::FilePath(path);
    if (!wide)
        return OpenResult::Failed;
    const HANDLE opened = OpenFolderPath(*wide);
    if (opened == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        return IsMissing(error) || error == ERROR_PATH_NOT_FOUND ? OpenResult::Missing : OpenResult::Failed;
    }
    return Hold(opened, false, folder.handle);
}

HeldFolder::OpenResult HeldFolder::OpenChild(const std::string& name, HeldFolder& child) const
{
    child.Close();
    if (!IsOpen() || !platform::IsOnePart(name))
        return OpenResult::Failed;
    const HANDLE opened = OpenChildFolder(HandleOf(handle), name);
    if (opened == INVALID_HANDLE_VALUE)
        return IsMissing(GetLastError()) ? OpenResult::Missing : OpenResult::Failed;
    return Hold(opened, true, child.handle);
}

bool HeldFolder::Duplicate(HeldFolder& copy) const
{
    copy.Close();
    HANDLE duplicate = INVALID_HANDLE_VALUE;
    if (!IsOpen() || !DuplicateHandle(GetCurrentProcess(), HandleOf(handle), GetCurrentProcess(),
                                      &duplicate, 0, FALSE, DUPLICATE_SAME_ACCESS))
        return false;
    copy.handle = windows::AsNative(duplicate);
    return true;
}

HeldFolder::OpenResult HeldFolder::MakeChild(const std::string& name, platform::Permissions,
                                             HeldFolder& child) const
{
    child.Close();
    if (!IsOpen() || !platform::IsOnePart(name))
        return OpenResult::Failed;
    // Made relative to the held folder's handle, wherever that folder is now; what is
    // there already is opened as OpenChild opens it (a reparse point is no folder).
    const HANDLE made = windows::ChildHandle(
        HandleOf(handle), name,
        {FolderAccess, FILE_CREATE, FILE_DIRECTORY_FILE, FILE_ATTRIBUTE_NORMAL, windows::ShareAll});
    if (made != INVALID_HANDLE_VALUE) {
        const OpenResult held = Hold(made, true, child.handle);
        return held == OpenResult::Opened ? OpenResult::Made : held;
    }
    if (GetLastError() != ERROR_ALREADY_EXISTS)
        return OpenResult::Failed;
    return OpenChild(name, child);
}

bool HeldFolder::SetPermissions(platform::Permissions) const
{
    return IsOpen();
}

bool HeldFolder::SetModificationTime(std::int64_t seconds) const
{
    FILETIME time;
    return IsOpen() && windows::ToFileTime(seconds, time) &&
           SetFileTime(HandleOf(handle), nullptr, nullptr, &time);
}

HeldFolder::LinkResult HeldFolder::MakeSymbolicLink(const std::string& name, const std::string& target,
                                                    platform::Existing existing) const
{
    if (!IsOpen() || !platform::IsOnePart(name))
        return LinkResult::Failed;
    std::optional<std::wstring> wideTarget = windows::Utf16(target);
    const std::optional<std::wstring> folder = windows::FinalPathOf(HandleOf(handle));
    const std::optional<std::wstring> path = windows::ChildPath(HandleOf(handle), name);
    if (!wideTarget || wideTarget->empty() || !folder || !path)
        return LinkResult::Failed;
    // Stored targets separate their parts with '/', which Windows' links do not take.
    std::replace(wideTarget->begin(), wideTarget->end(), L'/', L'\\');
    if (existing == platform::Existing::Keep) {
        if (GetFileAttributesW(path->c_str()) != INVALID_FILE_ATTRIBUTES)
            return LinkResult::Exists;
        if (MakeLinkAt(*path, *wideTarget, *folder))
            return LinkResult::Made;
        return GetLastError() == ERROR_ALREADY_EXISTS ? LinkResult::Exists : LinkResult::Failed;
    }
    for (int attempt = 0; attempt < platform::HiddenNameAttempts; ++attempt) {
        const std::optional<std::wstring> hidden = windows::ChildPath(HandleOf(handle), platform::HiddenName());
        if (!hidden)
            return LinkResult::Failed;
        if (!MakeLinkAt(*hidden, *wideTarget, *folder)) {
            if (GetLastError() == ERROR_ALREADY_EXISTS)
                continue;
            return LinkResult::Failed;
        }
        // Moves the link itself; a folder at the name refuses to be replaced.
        if (MoveFileExW(hidden->c_str(), path->c_str(), MOVEFILE_REPLACE_EXISTING))
            return LinkResult::Made;
        RemoveLink(*hidden);
        return LinkResult::Failed;
    }
    return LinkResult::Failed;
}

std::optional<platform::FileIdentity> HeldFolder::IdentityAt(const std::string& name) const
{
    if (!IsOpen() || !platform::IsOnePart(name))
        return std::nullopt;
    const HANDLE opened = windows::OpenChildHandle(HandleOf(handle), name, FILE_READ_ATTRIBUTES);
    if (opened == INVALID_HANDLE_VALUE)
        return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info;
    const bool known = GetFileInformationByHandle(opened, &info);
    CloseHandle(opened);
    return known ? std::optional<platform::FileIdentity>(windows::IdentityOf(info)) : std::nullopt;
}

std::optional<platform::FileIdentity> HeldFolder::Identity() const
{
    BY_HANDLE_FILE_INFORMATION info;
    if (!IsOpen() || !GetFileInformationByHandle(HandleOf(handle), &info))
        return std::nullopt;
    return windows::IdentityOf(info);
}
