// SPDX-License-Identifier: MIT
#include "terminal/platform/windows/console_handles.h"

#include <algorithm>
#include <climits>

#include "engine/platform/windows/wide_path.h"

namespace terminal::platform {
namespace {

// Each WriteConsoleW call takes a bounded piece (large ones fail on older consoles).
constexpr std::size_t ConsolePiece = 8192;

// text as UTF-16, bytes that are not UTF-8 replaced (windows::Utf16 refuses them).
std::wstring Lenient(std::string_view text)
{
    if (text.empty() || text.size() > static_cast<std::size_t>(INT_MAX))
        return std::wstring();
    const int length = static_cast<int>(text.size());
    const int wide = MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0);
    std::wstring converted(static_cast<std::size_t>(std::max(wide, 0)), L'\0');
    if (wide > 0)
        MultiByteToWideChar(CP_UTF8, 0, text.data(), length, converted.data(), wide);
    return converted;
}

}  // namespace

bool IsConsole(HANDLE handle)
{
    DWORD mode = 0;
    return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
           GetFileType(handle) == FILE_TYPE_CHAR && GetConsoleMode(handle, &mode) != 0;
}

bool WriteConsoleText(HANDLE console, std::string_view text)
{
    const std::wstring wide = Lenient(text);
    for (std::size_t done = 0; done < wide.size();) {
        const DWORD piece = static_cast<DWORD>(std::min(ConsolePiece, wide.size() - done));
        DWORD written = 0;
        if (!WriteConsoleW(console, wide.data() + done, piece, &written, nullptr) || written == 0)
            return false;
        done += written;
    }
    return true;
}

}  // namespace terminal::platform
