// SPDX-License-Identifier: MIT
#pragma once

#include <string>

// The full path of the file the running program was loaded from, in the encoding of the
// engine's paths (the file system's bytes on POSIX, UTF-8 on Windows); "" when the
// platform cannot tell (the later open then fails and is reported).
std::string RunningExecutablePath();

// Why RunningExecutablePath gives "": the system's words, and on Linux that /proc is not
// mounted where that is why (a chroot or a container without it).
std::string RunningExecutablePathFailure();
