// SPDX-License-Identifier: MIT
#include "engine/platform/input_file.h"

#include <algorithm>
#include <optional>

#include "engine/platform/held_folder.h"
#include "engine/platform/windows/child_handle.h"
#include "engine/platform/windows/file_identity.h"
#include "engine/platform/windows/regular_file.h"
#include "engine/platform/windows/system_reason.h"
#include "engine/platform/windows/wide_path.h"

namespace {

// ReadFile takes a 32-bit length.
constexpr std::size_t LargestRead = 1u << 30;

}  // namespace

InputFile::~InputFile()
{
    Close();
}

// Follows a link at path to its target, since no flag asks for the reparse point itself.
// openFailure gets text only when the path cannot be converted or opened; a NotRegular result
// leaves it empty.
InputFile::OpenResult InputFile::Open(const std::string& path)
{
    Close();
    openFailure.clear();
    const std::optional<std::wstring> wide = windows::FilePath(path);
    if (!wide) {
        openFailure = windows::SystemReason(ERROR_INVALID_NAME);
        return OpenResult::Missing;
    }
    // Shared for writing and deleting too, so that a reader never keeps the file from
    // being replaced; folders open as well (backup semantics), to be told apart below.
    const HANDLE opened =
        CreateFileW(wide->c_str(), GENERIC_READ, windows::ShareAll, nullptr, OPEN_EXISTING,
                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (opened == INVALID_HANDLE_VALUE) {
        // Saved first, because building the reason text may itself change the thread's last error.
        const DWORD error = GetLastError();
        openFailure = windows::SystemReason(error);
        // These errors do not say the file is absent, only that it cannot be opened now; the rest,
        // such as ERROR_FILE_NOT_FOUND, count as Missing.
        switch (error) {
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_TOO_MANY_OPEN_FILES:
        case ERROR_NOT_ENOUGH_MEMORY:
            return OpenResult::Refused;
        default:
            return OpenResult::Missing;
        }
    }
    return Adopt(windows::AsNative(opened));
}

InputFile::OpenResult InputFile::Open(const HeldFolder& folder, const std::string& name)
{
    Close();
    if (!folder.IsOpen() || !platform::IsOnePart(name))
        return OpenResult::Missing;
    const HANDLE opened = windows::OpenChildHandle(windows::AsHandle(folder.Handle()), name, GENERIC_READ);
    if (opened == INVALID_HANDLE_VALUE)
        return OpenResult::Missing;
    // The child is opened without following a reparse point, so these attributes are the link's
    // own and a link is turned away here.
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(opened, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        CloseHandle(opened);
        return OpenResult::NotRegular;
    }
    return Adopt(windows::AsNative(opened));
}

// Takes ownership of opened, closing it on failure. Callers must Close first, as the old handle
// would be overwritten; the fields change only once every check has passed.
InputFile::OpenResult InputFile::Adopt(platform::NativeHandle opened)
{
    const HANDLE file = windows::AsHandle(opened);
    const std::optional<std::uint64_t> regular = RegularSize(file);
    BY_HANDLE_FILE_INFORMATION info;
    if (!regular || *regular > static_cast<std::uint64_t>(INT64_MAX) ||
        !GetFileInformationByHandle(file, &info)) {
        CloseHandle(file);
        return OpenResult::NotRegular;
    }
    handle = opened;
    size = static_cast<std::int64_t>(*regular);
    identity = windows::IdentityOf(info);
    return OpenResult::Opened;
}

// Fills the whole buffer or returns false, in which case its first part may already be written.
bool InputFile::ReadAt(std::int64_t offset, void* buffer, std::size_t length) const
{
    if (!Covers(offset, length))
        return false;
    auto* out = static_cast<unsigned char*>(buffer);
    while (length > 0) {
        // The offset travels with each read: no file position is shared between threads.
        OVERLAPPED at{};
        // The 64-bit offset is split in two: 0x100000005 gives Offset 5 and OffsetHigh 1.
        at.Offset = static_cast<DWORD>(static_cast<std::uint64_t>(offset));
        at.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(offset) >> 32);
        // A length of 2.5 GiB is read as 1, 1 and 0.5 GiB, if each read is full.
        const DWORD chunk = static_cast<DWORD>(std::min(length, LargestRead));
        DWORD got = 0;
        // The file may have been cut short since it was opened; a read of zero bytes must fail, or
        // the loop would never end.
        if (!ReadFile(windows::AsHandle(handle), out, chunk, &got, &at) || got == 0)
            return false;
        out += got;
        offset += got;
        length -= got;
    }
    return true;
}

// May be called repeatedly: NoHandle keeps the destructor from closing the handle twice.
// openFailure is kept.
void InputFile::Close()
{
    if (handle != platform::NoHandle)
        CloseHandle(windows::AsHandle(handle));
    handle = platform::NoHandle;
    size = 0;
    identity = {};
}
