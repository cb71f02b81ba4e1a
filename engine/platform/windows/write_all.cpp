// SPDX-License-Identifier: MIT
#include "engine/platform/windows/write_all.h"

#include <algorithm>

#include "engine/platform/handle_write.h"
#include "engine/platform/windows/wide_path.h"

namespace {

// WriteFile takes a 32-bit length.
constexpr std::size_t LargestWrite = 1u << 30;

}  // namespace

// Loops until nothing is left; a length of zero succeeds without a write. On failure, the bytes
// already written stay in the file.
bool WriteAll(HANDLE handle, const void* data, std::size_t length)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    while (length > 0) {
        // Taking the minimum first keeps the cast from losing bits: 2.5 GiB goes out as 1, 1 and
        // 0.5 GiB.
        const DWORD chunk = static_cast<DWORD>(std::min(length, LargestWrite));
        DWORD put = 0;
        // A write that succeeds but puts nothing would repeat forever, so it counts as a failure.
        if (!WriteFile(handle, bytes, chunk, &put, nullptr) || put == 0)
            return false;
        bytes += put;
        length -= put;
    }
    return true;
}

bool WriteAllAt(HANDLE handle, const void* data, std::size_t length, std::uint64_t offset)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    while (length > 0) {
        OVERLAPPED at{};
        // The 64-bit offset goes in as two halves: 0x100000005 gives Offset 5 and OffsetHigh 1.
        at.Offset = static_cast<DWORD>(offset);
        at.OffsetHigh = static_cast<DWORD>(offset >> 32);
        const DWORD chunk = static_cast<DWORD>(std::min(length, LargestWrite));
        DWORD put = 0;
        if (!WriteFile(handle, bytes, chunk, &put, &at) || put == 0)
            return false;
        bytes += put;
        length -= put;
        // Advances by what was really written, so a short write leaves no gap.
        offset += put;
    }
    return true;
}

// An output written in place on Windows gives no reason of its own.
bool platform::WriteAllTo(NativeHandle handle, const void* data, std::size_t length, FailureNote&)
{
    return WriteAll(windows::AsHandle(handle), data, length);
}
