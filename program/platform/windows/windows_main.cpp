// SPDX-License-Identifier: MIT
// The Windows program: one program for both faces. Started with options it is the
// terminal face, on the console of the program that started it (a window program has no
// console of its own, so a double-click shows none); otherwise the native window over the
// running executable, with the system's message boxes and file dialogs. Bare files named
// on the command line are added to the list as a drop adds them.
#include <windows.h>

#include <string>
#include <vector>

#include "program/platform/windows/terminal_entry.h"
#include "terminal/command_line.h"
#include "winui/file_dialogs.h"
#include "winui/message_box_presenter.h"
#include "winui/window_program.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int show)
{
    const std::vector<std::string> arguments = program::platform::CommandArguments();
    const std::vector<std::string> operands(arguments.begin() + (arguments.empty() ? 0 : 1),
                                            arguments.end());
    if (terminal::ReadCommandLine(operands).action != terminal::Action::Window) {
        program::platform::AttachParentConsole();
        return program::platform::RunTerminalFace(arguments);
    }
    winui::MessageBoxPresenter presenter;
    winui::SystemFileDialogs dialogs;
    return winui::RunWindowProgram(presenter, dialogs, show, winui::CommandLineOperands(),
                                   [](MessagePresenter& shown, HWND window) {
                                       static_cast<winui::MessageBoxPresenter&>(shown).SetOwner(window);
                                   });
}
