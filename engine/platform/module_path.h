// SPDX-License-Identifier: MIT
#pragma once

#include <string>

// The full path of the file the running program was loaded from, in the local 8-bit
// encoding; "" when the platform cannot tell (the later open then fails and is reported).
std::string RunningExecutablePath();
