// SPDX-License-Identifier: MIT
#pragma once

#include <signal.h>
#include <termios.h>

#include <string>

namespace terminal::platform {

// Turns echo off on the terminal for its life, and keeps it so across a stop: on Ctrl-Z
// (SIGTSTP) the terminal's settings are put back, with what was typed of the line
// discarded so that it cannot reach the shell, before the program stops; on continuing
// (SIGCONT) echo goes off again and the prompt is shown again, for the line to be typed
// anew. A stop that was ignored when the program started stays ignored. One at a time.
class HiddenInput {
public:
    HiddenInput(int terminal, const std::string& prompt);
    ~HiddenInput();
    HiddenInput(const HiddenInput&) = delete;
    HiddenInput& operator=(const HiddenInput&) = delete;

private:
    bool hidden = false;
    struct sigaction previousStop {};
    struct sigaction previousContinue {};
};

}  // namespace terminal::platform
