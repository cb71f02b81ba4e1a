// SPDX-License-Identifier: MIT
#pragma once

namespace terminal {

// The SHA-256 of the Windows program this build cross-built, as 64 lower-case hexadecimal
// digits: defined by the program's own build, after the Windows program is linked.
const char* BuiltWindowsProgramSha256();

}  // namespace terminal
