// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace terminal::platform {

// Writes one error line to the system log (the journal or syslog), under the program's name,
// for a start that no terminal shows.
void LogError(const std::string& programName, const std::string& line);

}  // namespace terminal::platform
