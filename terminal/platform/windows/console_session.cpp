// SPDX-License-Identifier: MIT
#include "terminal/platform/windows/console_session.h"

#include "terminal/platform/windows/console_handles.h"

namespace terminal::platform {

// Switches the console's output to UTF-8 and its standard error to escape sequences, then undoes
// both. Each change has its own mark, so the destructor puts back only what was changed.
ConsoleSession::ConsoleSession() : outputCodePage(GetConsoleOutputCP())
{
    // 0 means that no console is attached.
    if (outputCodePage != 0)
        SetConsoleOutputCP(CP_UTF8);
    const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    if (IsConsole(error) && GetConsoleMode(error, &errorMode) &&
        SetConsoleMode(error, errorMode | ENABLE_PROCESSED_OUTPUT |
                                  ENABLE_VIRTUAL_TERMINAL_PROCESSING))
        errorConsole = error;
}

ConsoleSession::~ConsoleSession()
{
    if (errorConsole)
        SetConsoleMode(errorConsole, errorMode);
    if (outputCodePage != 0)
        SetConsoleOutputCP(outputCodePage);
}

}  // namespace terminal::platform
