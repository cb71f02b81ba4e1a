// SPDX-License-Identifier: MIT
#pragma once

#include "terminal/terminal_face.h"

namespace terminal {

// Where an archive's window cannot open (no display, or no toolkit) and the archive was
// started from a terminal: asks whether to unpack right there, then the folder to unpack
// into, which is made when it is not there; a bad answer is asked again, up to three
// tries each. The run's exit status: WrongUsage where nothing is unpacked (not a
// terminal, the answer no, the input ended, three bad answers).
int OfferToUnpackHere(const ProgramNames& names);

}  // namespace terminal
