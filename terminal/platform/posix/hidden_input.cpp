// SPDX-License-Identifier: MIT
#include "terminal/platform/posix/hidden_input.h"

#include <unistd.h>

#include <cerrno>
#include <cstddef>

#include "engine/platform/posix/write_all.h"

namespace terminal::platform {
namespace {

// What the handlers need, set before they are installed and left alone while they are.
int hiddenTerminal = -1;
termios shownSettings{};
termios hiddenSettings{};
// Points into the constructor's prompt, which must therefore outlive the HiddenInput.
const char* promptText = nullptr;
std::size_t promptSize = 0;

extern "C" void ShowAgainAndStop(int);

void HandleStop()
{
    struct sigaction action {};
    action.sa_handler = ShowAgainAndStop;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTSTP, &action, nullptr);
}

extern "C" void ShowAgainAndStop(int number)
{
    // Put back at the end, so that the interrupted code does not find its errno changed.
    const int savedErrno = errno;
    tcsetattr(hiddenTerminal, TCSAFLUSH, &shownSettings);
    signal(number, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, number);
    // A signal is blocked while its own handler runs; without this, raise would leave it pending
    // and the program would not stop here.
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    raise(number);  // stops here until continued
    // The default action is still set after continuing, so the next Ctrl-Z needs the handler back.
    HandleStop();
    errno = savedErrno;
}

extern "C" void HideAgainAndPrompt(int)
{
    const int savedErrno = errno;
    tcsetattr(hiddenTerminal, TCSAFLUSH, &hiddenSettings);
    WriteAll(hiddenTerminal, promptText, promptSize);
    errno = savedErrno;
}

}  // namespace

HiddenInput::HiddenInput(int terminal, const std::string& prompt)
{
    if (tcgetattr(terminal, &shownSettings) != 0)
        return;
    hiddenTerminal = terminal;
    hiddenSettings = shownSettings;
    hiddenSettings.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    // ECHONL echoes the line feed even with ECHO off, so the cursor leaves the prompt's line on
    // Enter.
    hiddenSettings.c_lflag |= ECHONL;
    promptText = prompt.data();
    promptSize = prompt.size();
    if (tcsetattr(terminal, TCSAFLUSH, &hiddenSettings) != 0)
        return;
    // Reached only once echo is off; before that the destructor has nothing to put back.
    hidden = true;
    sigaction(SIGTSTP, nullptr, &previousStop);
    if (previousStop.sa_handler != SIG_IGN)
        HandleStop();
    struct sigaction action {};
    action.sa_handler = HideAgainAndPrompt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGCONT, &action, &previousContinue);
}

HiddenInput::~HiddenInput()
{
    if (!hidden)
        return;
    // The SIGCONT handler goes first: a continue after the settings are restored would otherwise
    // turn echo off again.
    sigaction(SIGCONT, &previousContinue, nullptr);
    sigaction(SIGTSTP, &previousStop, nullptr);
    tcsetattr(hiddenTerminal, TCSAFLUSH, &shownSettings);
}

}  // namespace terminal::platform
