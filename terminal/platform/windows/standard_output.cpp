// SPDX-License-Identifier: MIT
#include "terminal/platform/standard_output.h"

#include "engine/platform/windows/write_all.h"
#include "terminal/platform/windows/console_handles.h"

namespace terminal::platform {

// To a console the text goes as UTF-16, to a file or a pipe as the UTF-8 bytes it is.
bool WriteStandardOutput(std::string_view text)
{
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    if (output == nullptr || output == INVALID_HANDLE_VALUE)
        return false;
    if (IsConsole(output))
        return WriteConsoleText(output, text);
    return WriteAll(output, text.data(), text.size());
}

bool CloseStandardOutput()
{
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    SetStdHandle(STD_OUTPUT_HANDLE, nullptr);
    if (output == nullptr || output == INVALID_HANDLE_VALUE || IsConsole(output))
        return true;
    // A file's data written late by the system fails here, if at all.
    if (GetFileType(output) == FILE_TYPE_DISK && !FlushFileBuffers(output)) {
        CloseHandle(output);
        return false;
    }
    return CloseHandle(output) != 0;
}

}  // namespace terminal::platform
