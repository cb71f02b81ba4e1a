// SPDX-License-Identifier: MIT
// The Windows program: one program for both faces. Started with options it is the
// terminal face, on the console of the program that started it (a window program has no
// console of its own, so a double-click shows none); otherwise the native window over the
// running executable, with the system's message boxes and file dialogs. Bare files named
// on the command line are added to the list as a drop adds them.
#include <windows.h>

#include <optional>

#include "program/platform/windows/terminal_entry.h"
#include "winui/file_dialogs.h"
#include "winui/message_box_presenter.h"
#include "winui/window_program.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int show)
{
    if (const std::optional<int> status =
            program::platform::TerminalFaceForOptions(program::platform::CommandArguments()))
        return *status;
    winui::MessageBoxPresenter presenter;
    winui::SystemFileDialogs dialogs;
    return winui::RunWindowProgram(presenter, dialogs, show, winui::CommandLineOperands(),
                                   [](MessagePresenter& shown, HWND window) {
                                       static_cast<winui::MessageBoxPresenter&>(shown).SetOwner(window);
                                   });
}
