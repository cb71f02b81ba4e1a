// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "terminal/command_line.h"

namespace terminal {

// The program's name for messages and help: the last part of the name it was started by.
std::string ProgramName(const char* argument0);

// The names a run says: shown before every message and in the help, and asRun, the name
// it was started by, in every hint of what to type next, so that ./x.run is told
// ./x.run -d DIR (escaped as names are, as every message is).
struct ProgramNames {
    ProgramNames(std::string shown, std::string asRun)
        : shown(std::move(shown)), asRun(std::move(asRun))
    {
    }
    // One name for both, as a program started by its bare name has.
    ProgramNames(const char* name) : shown(name), asRun(name) {}

    std::string shown;
    std::string asRun;
};

// Both names of a program started by argument0 (the last part of it for shown).
ProgramNames NamesOf(const char* argument0);

// Whether the running program carries an archive; a program that cannot read itself
// counts as plain (the run that needs the image says so).
bool RunningProgramIsArchive();

// Runs a command line whose action is not Window, in the terminal, and returns the exit
// status. Results go to standard output, every message to standard error.
int RunInTerminal(const CommandLine& line, const ProgramNames& names);

// For a Window line: the exit status to end with instead of opening the window (no
// display to open it on, or files named to an archive), each reason said in one line on
// standard error; nothing when the window may open. An archive with no display to open
// on offers to unpack in the terminal it was started from (see unpack_offer.h).
std::optional<int> RefuseWindow(const CommandLine& line, const ProgramNames& names);

}  // namespace terminal
