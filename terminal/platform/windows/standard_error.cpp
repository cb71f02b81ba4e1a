// SPDX-License-Identifier: MIT
#include "terminal/platform/standard_error.h"

#include "terminal/platform/windows/console_handles.h"

namespace terminal::platform {

// Looks the handle up at each call, so a stream replaced in between counts.
bool StandardErrorIsTerminal()
{
    return IsConsole(GetStdHandle(STD_ERROR_HANDLE));
}

}  // namespace terminal::platform
