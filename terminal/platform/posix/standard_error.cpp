// SPDX-License-Identifier: MIT
#include "terminal/platform/standard_error.h"

#include <unistd.h>

namespace terminal::platform {

// isatty returns 0 for a file, a pipe or a closed descriptor.
bool StandardErrorIsTerminal()
{
    return isatty(STDERR_FILENO) == 1;
}

}  // namespace terminal::platform
