// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

namespace terminal::platform {

// For the terminal face's run: the console shows the UTF-8 that messages are written in
// (standard error goes through the C library as bytes), and a console standard error
// takes the progress line's "\r\033[K" as the terminal does. The console's code page and
// mode as found are put back at the end.
class ConsoleSession {
public:
    ConsoleSession();
    ~ConsoleSession();
    ConsoleSession(const ConsoleSession&) = delete;
    ConsoleSession& operator=(const ConsoleSession&) = delete;

private:
    UINT outputCodePage = 0;
    HANDLE errorConsole = nullptr;
    DWORD errorMode = 0;
};

}  // namespace terminal::platform
