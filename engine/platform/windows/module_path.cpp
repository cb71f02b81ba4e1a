// SPDX-License-Identifier: MIT
#include "engine/platform/module_path.h"

#include <vector>

#include "engine/platform/windows/system_reason.h"
#include "engine/platform/windows/wide_path.h"

namespace {

// The system's code for the last GetModuleFileNameW that failed.
DWORD lastFailure = 0;

}  // namespace

std::string RunningExecutablePath()
{
    // A path that does not fit is cut and the buffer filled to its end: grow until it fits.
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) {
            lastFailure = GetLastError();
            return std::string();
        }
        if (length < buffer.size())
            return windows::Utf8(std::wstring(buffer.data(), length));
        buffer.resize(buffer.size() * 2);
    }
}

std::string RunningExecutablePathFailure()
{
    return lastFailure == 0 ? std::string()
                            : "the program's own path is unknown (" +
                                  windows::SystemReason(lastFailure) + ")";
}
