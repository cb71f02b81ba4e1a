// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "program/platform/window_part_loader.h"
#include "terminal/terminal_face.h"

namespace program {

// Where the window part cannot be loaded (part: why): says what is missing (a library the
// loader names), or where the part could not be put, in one line on standard error, and in the system log too where standard error
// is no terminal. Returns WrongUsage, unless the program is an archive: then it offers to
// unpack in the terminal it was started from (terminal/unpack_offer.h) and returns what
// that returns.
int WindowUnavailable(const platform::LoadedWindowPart& part, const terminal::ProgramNames& names);

}  // namespace program
