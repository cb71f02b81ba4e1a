// SPDX-License-Identifier: MIT
#include "engine/platform/windows/system_reason.h"

#include "engine/platform/windows/wide_path.h"

namespace windows {

// Lets the system allocate and write the message, copies it, and trims its end before converting
// to UTF-8.
std::string SystemReason(DWORD code)
{
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring reason = length > 0 && text ? std::wstring(text, length) : std::wstring();
    // Freed only after the copy; if the call failed, text is still null, which LocalFree accepts.
    LocalFree(text);
    // "Access is denied.\r\n" becomes "Access is denied".
    while (!reason.empty() && (reason.back() == L'\n' || reason.back() == L'\r' ||
                               reason.back() == L'.' || reason.back() == L' '))
        reason.pop_back();
    return reason.empty() ? "error " + std::to_string(code) : Utf8(reason);
}

}  // namespace windows
