// SPDX-License-Identifier: MIT
#pragma once

#include "engine/run/run_result.h"

namespace terminal {

// The exit statuses of the terminal face; a run that a signal stopped ends with 128 plus
// the signal's number.
enum ExitStatus : int {
    Done = 0,
    DoneWithProblems = 1,  // some files were left out, damaged or skipped, or items of the
                           // archive not made, each named
    WrongUsage = 2,
    NotAnArchiveOrWrongPassword = 3,
    CouldNotWrite = 4,
};

// How the face ends an extraction that ended neither Done, NoEntries nor Stopped:
// the exit status, and whether it still says that the archive could not be unpacked. The
// engine has said why for a wrong password (3) and for memory running out (4, never 3).
struct FailedExtraction {
    ExitStatus status;
    bool sayNotUnpacked;
};
FailedExtraction ExtractionFailure(ExtractStatus status);

}  // namespace terminal
