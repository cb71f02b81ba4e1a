// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace program::platform {

// The program's command line as UTF-8 arguments, the name it was started by first: from
// GetCommandLineW through CommandLineToArgvW, not the C library's argv, which holds them
// in the ANSI code page and loses what it cannot show.
std::vector<std::string> CommandArguments();

// For a window program (the GUI subsystem, started with no console of its own) that runs
// the terminal face: attaches to the console of the program that started it, where there
// is one, and points the C library's standard error (which messages go through) at the
// process's standard error, redirected or the console's. Standard output and input are
// used through their handles, which a redirection gives the process as it starts.
void AttachParentConsole();

// The terminal face on Windows: runs arguments (as CommandArguments gives them) on the
// console the process has, and returns the exit status (the statuses of the terminal
// face elsewhere). A start without options is the window program's: here it is refused
// with the line that says how to unpack in the console. The window program calls this
// for any other start, once attached to its parent's console.
int RunTerminalFace(const std::vector<std::string>& arguments);

// A start with options (as CommandArguments gives them): attached to the parent's console,
// the terminal face's exit status. Nothing for a start the window takes (no options, or
// bare files to add to its list).
std::optional<int> TerminalFaceForOptions(const std::vector<std::string>& arguments);

}  // namespace program::platform
