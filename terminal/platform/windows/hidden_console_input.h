// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

namespace terminal::platform {

// The console input mode for a password: whole lines, Ctrl-C as an event, no echo.
DWORD HiddenMode(DWORD shownMode);

// Turns the console input's echo off for its life and puts the mode it found back when
// it ends, on every path out of the read.
class HiddenConsoleInput {
public:
    explicit HiddenConsoleInput(HANDLE input);
    ~HiddenConsoleInput();
    HiddenConsoleInput(const HiddenConsoleInput&) = delete;
    HiddenConsoleInput& operator=(const HiddenConsoleInput&) = delete;

    // Whether echo went off; false where the console refused the mode.
    bool Hidden() const { return hidden; }

private:
    HANDLE input;
    DWORD shownMode = 0;
    bool hidden = false;
};

}  // namespace terminal::platform
