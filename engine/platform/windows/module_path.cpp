// SPDX-License-Identifier: MIT
#include "engine/platform/module_path.h"

#include <vector>

#include "engine/platform/windows/wide_path.h"

std::string RunningExecutablePath()
{
    // A path that does not fit is cut and the buffer filled to its end: grow until it fits.
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0)
            return std::string();
        if (length < buffer.size())
            return windows::Utf8(std::wstring(buffer.data(), length));
        buffer.resize(buffer.size() * 2);
    }
}
