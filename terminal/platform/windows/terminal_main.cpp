// SPDX-License-Identifier: MIT
// The terminal face alone as a console program, for the Windows build and its tests; the
// window program runs the same entry from its own main.
#include "terminal/platform/windows/terminal_entry.h"

int main()
{
    return terminal::platform::RunTerminalFace(terminal::platform::CommandArguments());
}
