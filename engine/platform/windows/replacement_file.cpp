// SPDX-License-Identifier: MIT
#include "engine/platform/replacement_file.h"

#include "engine/platform/hidden_name.h"
#include "engine/platform/windows/wide_path.h"
#include "engine/platform/windows/write_all.h"

namespace {

constexpr int NameAttempts = 100;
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

}  // namespace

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
            CreateFileW(candidate.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                        CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr);
        if (created != INVALID_HANDLE_VALUE) {
            handle = windows::AsNative(created);
            hiddenPath = windows::Utf8(candidate);
            return true;
        }
        if (!IsTaken(GetLastError()))
            return false;
    }
    return false;
}

bool ReplacementFile::Write(const void* data, std::size_t length)
{
    if (handle == platform::NoHandle || failed)
        return false;
    if (!WriteAll(windows::AsHandle(handle), data, length))
        failed = true;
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
    const bool closed = CloseHandle(windows::AsHandle(handle)) != 0;
    handle = platform::NoHandle;
    const std::optional<std::wstring> from = windows::Utf16(hiddenPath);
    const std::optional<std::wstring> to = windows::Utf16(finalPath);
    if (!closed || !from || !to) {
        Discard();
        return CommitResult::Failed;
    }
    // Without MOVEFILE_REPLACE_EXISTING the move fails where anything is, which stays.
    const DWORD flags = existing == Existing::Replace ? MOVEFILE_REPLACE_EXISTING : 0;
    CommitResult result = CommitResult::Committed;
    if (!MoveFileExW(from->c_str(), to->c_str(), flags))
        result = existing == Existing::Keep && IsTaken(GetLastError()) ? CommitResult::Exists
                                                                      : CommitResult::Failed;
    if (result == CommitResult::Committed)
        hiddenPath.clear();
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
