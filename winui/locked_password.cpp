// SPDX-License-Identifier: MIT
#include "winui/locked_password.h"

namespace winui {

std::unique_ptr<seal::LockedText> LockedTextOf(HWND edit)
{
    const int units = GetWindowTextLengthW(edit);
    // Room for the terminating zero GetWindowTextW writes; an even size keeps the units
    // aligned in libsodium's memory, which ends where its guard page begins.
    seal::LockedText wide((static_cast<std::size_t>(units) + 1) * sizeof(wchar_t));
    if (!wide.Ready() || units <= 0)
        return std::make_unique<seal::LockedText>(0);
    wchar_t* text = reinterpret_cast<wchar_t*>(wide.Data());
    const int read = GetWindowTextW(edit, text, units + 1);
    // 0 when the text could not be read or converted.
    const int bytes =
        read > 0 ? WideCharToMultiByte(CP_UTF8, 0, text, read, nullptr, 0, nullptr, nullptr) : 0;
    auto narrow = std::make_unique<seal::LockedText>(static_cast<std::size_t>(bytes));
    if (bytes > 0 && narrow->Ready()) {
        WideCharToMultiByte(CP_UTF8, 0, text, read, narrow->Data(), bytes, nullptr, nullptr);
        narrow->Keep(static_cast<std::size_t>(bytes));
    }
    return narrow;
}

}  // namespace winui
