// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "program/platform/window_part_loader.h"

namespace program {

// Where the window part cannot be loaded (part: why): says what is missing (a library the
// loader names), or where the part could not be put, in one line on standard error, and in the system log too where standard error
// is no terminal. Returns WrongUsage, unless the program is an archive started from a
// terminal (standard input and standard error): then it asks whether to unpack right
// there; no, or the end of input, returns WrongUsage; yes asks for the folder and the
// password as -d does and returns -d's status.
int WindowUnavailable(const platform::LoadedWindowPart& part, const std::string& programName);

}  // namespace program
