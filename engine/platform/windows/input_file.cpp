// SPDX-License-Identifier: MIT
#include "engine/platform/input_file.h"

#include <algorithm>
#include <optional>

#include "engine/platform/windows/regular_file.h"
#include "engine/platform/windows/wide_path.h"

namespace {

// ReadFile takes a 32-bit length.
constexpr std::size_t LargestRead = 1u << 30;

}  // namespace

InputFile::~InputFile()
{
    Close();
}

InputFile::OpenResult InputFile::Open(const std::string& path)
{
    Close();
    const std::optional<std::wstring> wide = windows::FilePath(path);
    if (!wide)
        return OpenResult::Missing;
    // Shared for writing and deleting too, so that a reader never keeps the file from
    // being replaced; folders open as well (backup semantics), to be told apart below.
    const HANDLE opened =
        CreateFileW(wide->c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (opened == INVALID_HANDLE_VALUE)
        return OpenResult::Missing;
    const std::optional<std::uint64_t> regular = RegularSize(opened);
    if (!regular || *regular > static_cast<std::uint64_t>(INT64_MAX)) {
        CloseHandle(opened);
        return OpenResult::NotRegular;
    }
    handle = windows::AsNative(opened);
    size = static_cast<std::int64_t>(*regular);
    return OpenResult::Opened;
}

bool InputFile::ReadAt(std::int64_t offset, void* buffer, std::size_t length) const
{
    if (handle == platform::NoHandle || offset < 0 || offset > size ||
        length > static_cast<std::uint64_t>(size - offset))
        return false;
    auto* out = static_cast<unsigned char*>(buffer);
    while (length > 0) {
        // The offset travels with each read: no file position is shared between threads.
        OVERLAPPED at{};
        at.Offset = static_cast<DWORD>(static_cast<std::uint64_t>(offset));
        at.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(offset) >> 32);
        const DWORD chunk = static_cast<DWORD>(std::min(length, LargestRead));
        DWORD got = 0;
        if (!ReadFile(windows::AsHandle(handle), out, chunk, &got, &at) || got == 0)
            return false;
        out += got;
        offset += got;
        length -= got;
    }
    return true;
}

void InputFile::Close()
{
    if (handle != platform::NoHandle)
        CloseHandle(windows::AsHandle(handle));
    handle = platform::NoHandle;
    size = 0;
}
