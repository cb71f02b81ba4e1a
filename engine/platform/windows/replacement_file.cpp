// SPDX-License-Identifier: MIT
#include "engine/platform/replacement_file.h"

#include <atomic>
#include <cstring>
#include <vector>

#include "engine/platform/hidden_name.h"
#include "engine/platform/windows/wide_path.h"
#include "engine/platform/windows/write_all.h"

namespace {

constexpr int NameAttempts = 100;
const std::wstring LongPrefix = L"\\\\?\\";
const std::wstring NtPrefix = L"\\??\\";
// FileRenameInfoEx (Windows 10 1607), which MinGW's headers declare only for a version
// number of another form than _WIN32_WINNT's.
constexpr auto RenameInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22);
// Windows keeps no permission bits: every file reads as one anybody may read and write.
constexpr platform::Permissions AllReadWrite = 0666;

// The folder of a full path in the long form (\\?\C:\dir\name gives \\?\C:\dir).
std::wstring FolderOf(const std::wstring& fullPath)
{
    return fullPath.substr(0, fullPath.rfind(L'\\'));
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
DWORD ReplaceOpenTarget(HANDLE handle, const std::wstring& longPath, const std::wstring& folder)
{
    // A folder, or a file that may not be deleted, stays where it is.
    const DWORD attributes = GetFileAttributesW(longPath.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES ||
        (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0)
        return ERROR_ACCESS_DENIED;
    const std::wstring aside = folder + L'\\' + *windows::Utf16(platform::HiddenName());
    if (!MoveFileExW(longPath.c_str(), aside.c_str(), 0))
        return GetLastError();
    const DWORD error = RenameOpenFile(handle, longPath, false);
    if (error != 0) {
        MoveFileExW(aside.c_str(), longPath.c_str(), 0);
        return error;
    }
    DeleteFileW(aside.c_str());
    return 0;
}

// The code of the last failure this layer handed on, on any thread; 0 once taken.
std::atomic<DWORD> lastFailure{0};

void RecordFailure(DWORD code)
{
    if (code != 0)
        lastFailure.store(code, std::memory_order_relaxed);
}

}  // namespace

std::string platform::TakeFailureReason()
{
    const DWORD code = lastFailure.exchange(0, std::memory_order_relaxed);
    if (code == 0)
        return std::string();
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring reason(text, length);
    LocalFree(text);
    // The system's texts end with a line break (and often a full stop).
    while (!reason.empty() && (reason.back() == L'\n' || reason.back() == L'\r' ||
                               reason.back() == L'.' || reason.back() == L' '))
        reason.pop_back();
    return reason.empty() ? "error " + std::to_string(code) : windows::Utf8(reason);
}

ReplacementFile::~ReplacementFile()
{
    Discard();
}

bool ReplacementFile::Create(const std::string& path, platform::Permissions)
{
    Discard();
    failed = false;
    const std::optional<std::wstring> final = windows::FilePath(path);
    if (!final)
        return false;
    finalPath = windows::Utf8(*final);
    const std::wstring wideFolder = FolderOf(*final);
    folder = windows::Utf8(wideFolder);
    for (int attempt = 0; attempt < NameAttempts; ++attempt) {
        const std::wstring candidate = wideFolder + L'\\' + *windows::Utf16(platform::HiddenName());
        // CREATE_NEW never opens what is there, a link included.
        const HANDLE created =
            CreateFileW(candidate.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, FILE_SHARE_READ,
                        nullptr, CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr);
        if (created != INVALID_HANDLE_VALUE) {
            handle = windows::AsNative(created);
            hiddenPath = windows::Utf8(candidate);
            return true;
        }
        const DWORD error = GetLastError();
        if (!IsTaken(error)) {
            RecordFailure(error);
            return false;
        }
    }
    RecordFailure(ERROR_FILE_EXISTS);
    return false;
}

bool ReplacementFile::Write(const void* data, std::size_t length)
{
    if (handle == platform::NoHandle || failed)
        return false;
    if (!WriteAll(windows::AsHandle(handle), data, length)) {
        RecordFailure(GetLastError());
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

ReplacementFile::CommitResult ReplacementFile::Commit(Existing existing)
{
    if (handle == platform::NoHandle || failed || !Unhide(windows::AsHandle(handle))) {
        Discard();
        return CommitResult::Failed;
    }
    const std::optional<std::wstring> target = windows::Utf16(finalPath);
    const std::optional<std::wstring> wideFolder = windows::Utf16(folder);
    const bool replace = existing == Existing::Replace;
    DWORD error = target && wideFolder ? RenameOpenFile(windows::AsHandle(handle), *target, replace)
                                       : ERROR_INVALID_NAME;
    if (replace && error == ERROR_ACCESS_DENIED)
        error = ReplaceOpenTarget(windows::AsHandle(handle), *target, *wideFolder);
    CommitResult result = CommitResult::Committed;
    if (error == 0)
        hiddenPath.clear();
    else
        result = !replace && IsTaken(error) ? CommitResult::Exists : CommitResult::Failed;
    if (result == CommitResult::Failed)
        RecordFailure(error);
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

void ReplacementFile::Discard()
{
    if (handle != platform::NoHandle)
        CloseHandle(windows::AsHandle(handle));
    handle = platform::NoHandle;
    if (!hiddenPath.empty()) {
        const std::optional<std::wstring> wide = windows::Utf16(hiddenPath);
        if (wide)
            DeleteFileW(wide->c_str());
    }
    hiddenPath.clear();
}
