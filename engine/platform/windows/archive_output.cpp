// SPDX-License-Identifier: MIT
#include "engine/platform/archive_output.h"

#include <optional>

#include "engine/platform/file_status.h"
#include "engine/platform/windows/final_path.h"
#include "engine/platform/windows/regular_file.h"
#include "engine/platform/windows/wide_path.h"

namespace {

// Windows keeps no permission bits; the replacement file takes them and ignores them.
constexpr platform::Permissions CreatedMode = 0666;

// Sorts what LookAt met, so that Open can choose between a replacement file, writing in place and
// refusal.
enum class Found { Nothing, RegularFile, Folder, Other };

struct Looked {
    Found found = Found::Nothing;
    std::string target;  // a regular file's path at the end of its links
};

// What is at path, following links (which stay).
Looked LookAt(const std::wstring& path)
{
    Looked looked;
    // Without backup semantics CreateFileW refuses folders, and a folder would come out as Other
    // instead of Folder. Zero access is enough to query type and attributes, and doesn't collide
    // with another opener's sharing.
    const HANDLE opened = CreateFileW(path.c_str(), 0,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (opened == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        // Absence alone leaves Nothing, which a link with a missing target also gives. Any other
        // error, such as access denied, becomes Other, so Open tries the path in place rather than
        // creating a file there.
        if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND)
            looked.found = Found::Other;
        return looked;
    }
    BY_HANDLE_FILE_INFORMATION info;
    if (RegularSize(opened)) {
        looked.found = Found::RegularFile;
        // The path given stands in when the final one can't be told.
        looked.target = windows::Utf8(windows::FinalPathOf(opened).value_or(path));
    } else if (GetFileType(opened) == FILE_TYPE_DISK && GetFileInformationByHandle(opened, &info) &&
               (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        looked.found = Found::Folder;
    } else {
        looked.found = Found::Other;
    }
    CloseHandle(opened);
    return looked;
}

}  // namespace

bool ArchiveOutput::OpenInPlace(const std::string& target)
{
    const std::optional<std::wstring> wide = windows::FilePath(target);
    if (!wide)
        return false;
    // OPEN_EXISTING makes nothing if the device has gone in the meantime.
    const HANDLE opened = CreateFileW(wide->c_str(), GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened == INVALID_HANDLE_VALUE)
        return false;
    // The type is asked of the handle that will be written to, so the path can't change between
    // check and use. On success inPlace owns the handle until Finish or Discard.
    if (GetFileType(opened) != FILE_TYPE_DISK) {
        inPlace = windows::AsNative(opened);
        return true;
    }
    // It became a file on the disk since it was looked at: not written into.
    CloseHandle(opened);
    return false;
}

ArchiveOutput::Result ArchiveOutput::Open(const std::string& outputPath, bool keepExisting)
{
    // Lets one object be opened repeatedly: an output left unfinished is dropped and its flags are
    // cleared first.
    Discard();
    position = 0;
    if (outputPath == StandardOutputPath) {
        HANDLE duplicate = INVALID_HANDLE_VALUE;
        // The copy is what Finish or Discard closes; the process's own standard output stays open.
        if (!DuplicateHandle(GetCurrentProcess(), GetStdHandle(STD_OUTPUT_HANDLE),
                             GetCurrentProcess(), &duplicate, 0, FALSE, DUPLICATE_SAME_ACCESS))
            return Result::Failed;
        inPlace = windows::AsNative(duplicate);
        return Result::Done;
    }
    if (keepExisting) {
        // Links aren't followed here, so even a link with a missing target counts as existing.
        if (platform::SomethingAt(outputPath))
            return Result::Exists;
        // Remembered for Finish, whose Commit can still answer Exists if something appears at the
        // path after this check.
        keeping = true;
        return replacement.Create(outputPath, CreatedMode) ? Result::Done : Result::Failed;
    }
    const std::optional<std::wstring> wide = windows::FilePath(outputPath);
    if (!wide)
        return Result::Failed;
    const Looked looked = LookAt(*wide);
    switch (looked.found) {
    case Found::Nothing:
        break;
    case Found::RegularFile:
        // Created at the end of the links, so the file there is replaced and the links stay.
        return replacement.Create(looked.target, CreatedMode) ? Result::Done : Result::Failed;
    case Found::Folder:
        return Result::Failed;
    case Found::Other:
        // A device such as NUL is written into; what cannot be is no output.
        return OpenInPlace(outputPath) ? Result::Done : Result::Failed;
    }
    // Reached for Nothing alone; the other cases have returned.
    return replacement.Create(outputPath, CreatedMode) ? Result::Done : Result::Failed;
}

ArchiveOutput::Result ArchiveOutput::Finish()
{
    if (inPlace != platform::NoHandle) {
        // A failed close counts as failed output, and so does inPlaceFailed after a good close.
        // Clearing inPlace keeps a later Discard from closing the handle twice.
        const bool closed = CloseHandle(windows::AsHandle(inPlace)) != 0;
        inPlace = platform::NoHandle;
        return closed && !inPlaceFailed ? Result::Done : Result::Failed;
    }
    switch (replacement.Commit(keeping ? ReplacementFile::Existing::Keep
                                       : ReplacementFile::Existing::Replace)) {
    case ReplacementFile::CommitResult::Committed: return Result::Done;
    case ReplacementFile::CommitResult::Exists: return Result::Exists;
    case ReplacementFile::CommitResult::Failed: break;
    }
    return Result::Failed;
}

// Open calls this even when nothing is open, hence the NoHandle test.
void ArchiveOutput::Discard()
{
    if (inPlace != platform::NoHandle)
        CloseHandle(windows::AsHandle(inPlace));
    inPlace = platform::NoHandle;
    inPlaceFailed = false;
    keeping = false;
    replacement.Discard();
}
