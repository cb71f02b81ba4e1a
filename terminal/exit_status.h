// SPDX-License-Identifier: MIT
#pragma once

namespace terminal {

// The exit statuses of the terminal face; a run that a signal stopped ends with 128 plus
// the signal's number.
enum ExitStatus : int {
    Done = 0,
    DoneWithProblems = 1,  // some files were left out, damaged or skipped, each named
    WrongUsage = 2,
    NotAnArchiveOrWrongPassword = 3,
    CouldNotWrite = 4,
};

}  // namespace terminal
