// SPDX-License-Identifier: MIT
#include "terminal/platform/system_log.h"

#include <syslog.h>

namespace terminal::platform {

// Sends one line to syslog at error level, through "%s" so that percent signs in it are not read
// as formats.
void LogError(const std::string& programName, const std::string& line)
{
    openlog(programName.c_str(), LOG_PID, LOG_USER);
    syslog(LOG_ERR, "%s", line.c_str());
    closelog();
}

}  // namespace terminal::platform
