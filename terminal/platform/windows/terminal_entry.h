// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

namespace terminal::platform {

// The program's command line as UTF-8 arguments, the name it was started by first: from
// GetCommandLineW through CommandLineToArgvW, not the C library's argv, which holds them
// in the ANSI code page and loses what it cannot show.
std::vector<std::string> CommandArguments();

// The terminal face on Windows: runs arguments (as CommandArguments gives them) on the
// console the process has, and returns the exit status (the statuses of the terminal
// face elsewhere). A start without options is the window program's: here it is refused
// with the line that says how to unpack in the console. The window program calls this
// for any other start, once attached to its parent's console.
int RunTerminalFace(const std::vector<std::string>& arguments);

}  // namespace terminal::platform
