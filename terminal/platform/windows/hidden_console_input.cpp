// SPDX-License-Identifier: MIT
#include "terminal/platform/windows/hidden_console_input.h"

namespace terminal::platform {

// Switches a console's echo off and back on. The constructor saves the mode before changing it,
// and the destructor restores it only if the change succeeded.
DWORD HiddenMode(DWORD shownMode)
{
    return (shownMode & ~static_cast<DWORD>(ENABLE_ECHO_INPUT)) | ENABLE_LINE_INPUT |
           ENABLE_PROCESSED_INPUT;
}

HiddenConsoleInput::HiddenConsoleInput(HANDLE input) : input(input)
{
    hidden = GetConsoleMode(input, &shownMode) != 0 && SetConsoleMode(input, HiddenMode(shownMode)) != 0;
}

HiddenConsoleInput::~HiddenConsoleInput()
{
    if (hidden)
        SetConsoleMode(input, shownMode);
}

}  // namespace terminal::platform
