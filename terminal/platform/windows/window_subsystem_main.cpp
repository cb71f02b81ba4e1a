// SPDX-License-Identifier: MIT
// The terminal face started as the window program starts it (the GUI subsystem, no
// console of its own), for the Windows rows: the same join the window program makes for
// a start with options.
#include <windows.h>

#include "terminal/platform/windows/terminal_entry.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    terminal::platform::AttachParentConsole();
    return terminal::platform::RunTerminalFace(terminal::platform::CommandArguments());
}
