// SPDX-License-Identifier: MIT
#include "terminal/platform/standard_output.h"

#include "engine/platform/windows/system_reason.h"
#include "engine/platform/windows/write_all.h"
#include "terminal/platform/windows/console_handles.h"

namespace terminal::platform {
namespace {

DWORD lastFailure = 0;

bool Noted(bool succeeded)
{
    if (!succeeded) {
        const DWORD error = GetLastError();
        lastFailure = error != 0 ? error : ERROR_WRITE_FAULT;
    }
    return succeeded;
}

bool Write(std::string_view text)
{
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    if (output == nullptr || output == INVALID_HANDLE_VALUE)
        return false;
    if (IsConsole(output))
        return WriteConsoleText(output, text);
    return WriteAll(output, text.data(), text.size());
}

bool Close()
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

}  // namespace

// To a console the text goes as UTF-16, to a file or a pipe as the UTF-8 bytes it is.
bool WriteStandardOutput(std::string_view text)
{
    SetLastError(0);
    return Noted(Write(text));
}

bool CloseStandardOutput()
{
    SetLastError(0);
    return Noted(Close());
}

std::string StandardOutputFailure()
{
    return lastFailure == 0 ? std::string() : windows::SystemReason(lastFailure);
}

}  // namespace terminal::platform
