// SPDX-License-Identifier: MIT
#include "engine/platform/replacement_file.h"

#include <cstring>
#include <vector>

#include "engine/platform/held_folder.h"
#include "engine/platform/hidden_name.h"
#include "engine/platform/windows/child_handle.h"
#include "engine/platform/windows/file_identity.h"
#include "engine/platform/windows/file_time.h"
#include "engine/platform/windows/final_path.h"
#include "engine/platform/windows/wide_path.h"
#include "engine/platform/windows/write_all.h"

namespace {

const std::wstring LongPrefix = L"\\\\?\\";
const std::wstring NtPrefix = L"\\??\\";
// FileRenameInfoEx (Windows 10 1607), which MinGW's headers declare only for a version
// number of another form than _WIN32_WINNT's.
constexpr auto RenameInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22);
// Windows keeps no permission bits: every file reads as one anybody may read and write.
constexpr platform::Permissions AllReadWrite = 0666;

// Splits a full path in the long form into its folder and its last part (\\?\C:\dir\name
// gives \\?\C:\dir and name; \\?\C:\name gives the volume's root, \\?\C:\).
void SplitPath(const std::wstring& fullPath, std::wstring& folder, std::wstring& name)
{
    const std::size_t separator = fullPath.rfind(L'\\');
    folder = fullPath.substr(0, separator);
    if (!folder.empty() && folder.back() == L':')
        folder += L'\\';
    name = fullPath.substr(separator + 1);
}

// Deletes the open file once it is closed: the file this object made, whatever its path
// is by then.
void DeleteOnClose(HANDLE handle)
{
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = TRUE;
    SetFileInformationByHandle(handle, FileDispositionInfo, &disposition, sizeof disposition);
}

bool IsTaken(DWORD error)
{
    return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
}

// The hidden attribute marks the file as temporary only while it has the hidden name.
bool Unhide(HANDLE handle)
{
    FILE_BASIC_INFO info;
    if (!GetFileInformationByHandleEx(handle, FileBasicInfo, &info, sizeof info))
        return false;
    info.FileAttributes &= ~static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN);
    if (info.FileAttributes == 0)
        info.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    return SetFileInformationByHandle(handle, FileBasicInfo, &info, sizeof info) != 0;
}

// Gives the open file the name at longPath (in the \\?\ form); 0, or the system's error.
// Replacing, what is there goes in the same step, also while it is open for reading
// where the system has POSIX semantics (Windows 10 1607 and later, on NTFS). Not
// replacing, nothing that is there is touched.
DWORD RenameOpenFile(HANDLE handle, const std::wstring& longPath, bool replace)
{
    if (longPath.compare(0, LongPrefix.size(), LongPrefix) != 0)
        return ERROR_INVALID_NAME;
    // The system's own form of the path: \??\ for \\?\.
    const std::wstring target = NtPrefix + longPath.substr(LongPrefix.size());
    const DWORD nameBytes = static_cast<DWORD>(target.size() * sizeof(wchar_t));
    std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFO) + nameBytes);
    auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    rename->RootDirectory = nullptr;
    rename->FileNameLength = nameBytes;
    std::memcpy(rename->FileName, target.data(), nameBytes);
    const DWORD size = static_cast<DWORD>(buffer.size());
    if (replace) {
        rename->Flags = FILE_RENAME_FLAG_REPLACE_IF_EXISTS | FILE_RENAME_FLAG_POSIX_SEMANTICS;
        if (SetFileInformationByHandle(handle, RenameInfoEx, rename, size))
            return 0;
        rename->Flags = 0;
        rename->ReplaceIfExists = TRUE;
    } else {
        rename->Flags = 0;
    }
    return SetFileInformationByHandle(handle, FileRenameInfo, rename, size) ? 0 : GetLastError();
}

// Replaces a file that is open, where the system refuses to rename over it: the file is
// moved aside under a hidden name (a reader that shares deleting, as InputFile does,
// allows that) and deleted, which takes effect as its last reader closes it; the new
// file takes the freed name. Should that fail, the file is moved back.
DWORD ReplaceOpenTarget(HANDLE handle, const std::wstring& longPath, HANDLE folder)
{
    // A folder, or a file that may not be deleted, stays where it is.
    const DWORD attributes = GetFileAttributesW(longPath.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES ||
        (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0)
        return ERROR_ACCESS_DENIED;
    const std::optional<std::wstring> aside = windows::ChildPath(folder, platform::HiddenName());
    if (!aside)
        return ERROR_INVALID_NAME;
    if (!MoveFileExW(longPath.c_str(), aside->c_str(), 0))
        return GetLastError();
    const DWORD error = RenameOpenFile(handle, longPath, false);
    if (error != 0) {
        MoveFileExW(aside->c_str(), longPath.c_str(), 0);
        return error;
    }
    DeleteFileW(aside->c_str());
    return 0;
}

}  // namespace

ReplacementFile::~ReplacementFile()
{
    Discard();
}

bool ReplacementFile::Create(const std::string& finalPath, platform::Permissions mode)
{
    Discard();
    const std::optional<std::wstring> full = windows::FilePath(finalPath);
    if (!full)
        return false;
    std::wstring folderPath;
    std::wstring name;
    SplitPath(*full, folderPath, name);
    HeldFolder held;
    if (HeldFolder::OpenChosen(windows::Utf8(folderPath), held) != HeldFolder::OpenResult::Opened) {
        failure.Record(GetLastError());
        return false;
    }
    return Create(held, windows::Utf8(name), mode);
}

bool ReplacementFile::Create(const HeldFolder& held, const std::string& name, platform::Permissions mode)
{
    Discard();
    auto copy = std::make_shared<HeldFolder>();
    if (!held.Duplicate(*copy)) {
        failure.Record(held.IsOpen() ? GetLastError() : ERROR_INVALID_HANDLE);
        return false;
    }
    return Create(std::move(copy), name, mode);
}

bool ReplacementFile::Create(std::shared_ptr<const HeldFolder> held, const std::string& name,
                             platform::Permissions)
{
    Discard();
    failed = false;
    if (!held || !held->IsOpen() || !platform::IsOnePart(name))
        return false;
    const HANDLE copy = windows::AsHandle(held->Handle());
    folder = std::move(held);
    finalName = name;
    for (int attempt = 0; attempt < platform::HiddenNameAttempts; ++attempt) {
        const std::string candidate = platform::HiddenName();
        // Made relative to the held folder's handle; FILE_CREATE never opens what is
        // there, a reparse point included.
        const HANDLE created = windows::ChildHandle(
            copy, candidate,
            {GENERIC_READ | GENERIC_WRITE | DELETE, FILE_CREATE, FILE_NON_DIRECTORY_FILE,
             FILE_ATTRIBUTE_HIDDEN, FILE_SHARE_READ});
        if (created != INVALID_HANDLE_VALUE) {
            handle = windows::AsNative(created);
            hiddenName = candidate;
            return true;
        }
        const DWORD error = GetLastError();
        if (!IsTaken(error)) {
            failure.Record(error);
            Discard();
            return false;
        }
    }
    failure.Record(ERROR_FILE_EXISTS);
    Discard();
    return false;
}

bool ReplacementFile::Write(const void* data, std::size_t length)
{
    if (handle == platform::NoHandle || failed)
        return false;
    if (!WriteAll(windows::AsHandle(handle), data, length)) {
        failure.Record(GetLastError());
        failed = true;
    }
    return !failed;
}

// Windows keeps no holes here: every part writes its zeros, and the parts give the file
// its length.
bool ReplacementFile::Reserve(std::uint64_t)
{
    return handle != platform::NoHandle && !failed;
}

bool ReplacementFile::WriteAt(std::uint64_t offset, const void* data, std::size_t length)
{
    if (handle == platform::NoHandle || failed)
        return false;
    if (!WriteAllAt(windows::AsHandle(handle), data, length, offset)) {
        failure.Record(GetLastError());
        failed = true;
    }
    return !failed;
}

bool ReplacementFile::TruncateTo(std::uint64_t length)
{
    if (handle == platform::NoHandle || failed)
        return false;
    LARGE_INTEGER at;
    at.QuadPart = static_cast<LONGLONG>(length);
    if (!SetFilePointerEx(windows::AsHandle(handle), at, nullptr, FILE_BEGIN) ||
        !SetEndOfFile(windows::AsHandle(handle)))
        failed = true;
    return !failed;
}

bool ReplacementFile::SetMode(platform::Permissions)
{
    if (handle == platform::NoHandle) {
        failed = true;
        return false;
    }
    return true;
}

bool ReplacementFile::SetTime(std::int64_t seconds)
{
    FILETIME time;
    if (handle == platform::NoHandle || !windows::ToFileTime(seconds, time) ||
        !SetFileTime(windows::AsHandle(handle), nullptr, nullptr, &time)) {
        failure.Record(handle == platform::NoHandle ? ERROR_INVALID_HANDLE : GetLastError());
        failed = true;
        return false;
    }
    return true;
}

ReplacementFile::CommitResult ReplacementFile::PlaceIfFree(Existing existing)
{
    if (placed)
        return CommitResult::Committed;
    if (handle == platform::NoHandle || failed) {
        Discard();
        return CommitResult::Failed;
    }
    const std::optional<std::wstring> target = windows::ChildPath(windows::AsHandle(folder->Handle()), finalName);
    const DWORD error =
        target ? RenameOpenFile(windows::AsHandle(handle), *target, false) : ERROR_INVALID_NAME;
    // A file waiting to replace keeps its handle: the system renames an open file only.
    if (IsTaken(error)) {
        if (existing == Existing::Keep)
            Discard();
        return CommitResult::Exists;
    }
    if (error != 0) {
        failure.Record(error);
        Discard();
        return CommitResult::Failed;
    }
    hiddenName.clear();
    placed = true;
    // Still hidden where it stands: withdrawn, as no complete file of the user's is.
    if (!Unhide(windows::AsHandle(handle))) {
        failure.Record(GetLastError());
        Discard();
        return CommitResult::Failed;
    }
    return CommitResult::Committed;
}

// The handle, open with the right to delete, names this file whatever its path is now.
void ReplacementFile::Withdraw()
{
    DeleteOnClose(windows::AsHandle(handle));
    placed = false;
}

ReplacementFile::CommitResult ReplacementFile::Commit(Existing existing)
{
    if (placed) {
        placed = false;
        Discard();
        return CommitResult::Committed;
    }
    if (handle == platform::NoHandle || failed || !Unhide(windows::AsHandle(handle))) {
        Discard();
        return CommitResult::Failed;
    }
    // The final name in the folder as it is now, wherever it has gone meanwhile.
    const std::optional<std::wstring> target = windows::ChildPath(windows::AsHandle(folder->Handle()), finalName);
    const bool replace = existing == Existing::Replace;
    DWORD error = target ? RenameOpenFile(windows::AsHandle(handle), *target, replace) : ERROR_INVALID_NAME;
    if (replace && error == ERROR_ACCESS_DENIED)
        error = ReplaceOpenTarget(windows::AsHandle(handle), *target, windows::AsHandle(folder->Handle()));
    CommitResult result = CommitResult::Committed;
    if (error == 0)
        hiddenName.clear();
    else
        result = !replace && IsTaken(error) ? CommitResult::Exists : CommitResult::Failed;
    if (result == CommitResult::Failed)
        failure.Record(error);
    // Closing reports no write errors on Windows (the writes did), so the file stays.
    Discard();
    return result;
}

std::optional<platform::Permissions> ReplacementFile::CurrentPermissions() const
{
    if (handle == platform::NoHandle)
        return std::nullopt;
    return AllReadWrite;
}

std::optional<platform::FileIdentity> ReplacementFile::Identity() const
{
    BY_HANDLE_FILE_INFORMATION info;
    if (handle == platform::NoHandle || !GetFileInformationByHandle(windows::AsHandle(handle), &info))
        return std::nullopt;
    return windows::IdentityOf(info);
}

void ReplacementFile::Discard()
{
    if (placed)
        Withdraw();
    if (handle != platform::NoHandle) {
        // Still under its hidden name: not committed, so it goes.
        if (!hiddenName.empty())
            DeleteOnClose(windows::AsHandle(handle));
        CloseHandle(windows::AsHandle(handle));
    }
    handle = platform::NoHandle;
    hiddenName.clear();
    folder.reset();
}
