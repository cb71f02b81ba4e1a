// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>

#include "terminal/command_line.h"

namespace terminal {

// The program's name for messages and help: the last part of the name it was started by.
std::string ProgramName(const char* argument0);

// Whether the running program carries an archive; a program that cannot read itself
// counts as plain (the run that needs the image says so).
bool RunningProgramIsArchive();

// Runs a command line whose action is not Window, in the terminal, and returns the exit
// status. Results go to standard output, every message to standard error.
int RunInTerminal(const CommandLine& line, const std::string& programName);

// For a Window line: the exit status to end with instead of opening the window (no
// display to open it on, or files named to an archive), each reason said in one line on
// standard error; nothing when the window may open.
std::optional<int> RefuseWindow(const CommandLine& line, const std::string& programName);

}  // namespace terminal
