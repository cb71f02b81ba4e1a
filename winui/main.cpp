// SPDX-License-Identifier: MIT
// The Windows program: the native window over the running executable, with the system's
// message boxes and file dialogs. Bare files named on the command line are added to the
// list as a drop adds them.
#include <windows.h>

#include "winui/file_dialogs.h"
#include "winui/message_box_presenter.h"
#include "winui/window_program.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int show)
{
    winui::MessageBoxPresenter presenter;
    winui::SystemFileDialogs dialogs;
    return winui::RunWindowProgram(presenter, dialogs, show, winui::CommandLineOperands(),
                                   [](MessagePresenter& shown, HWND window) {
                                       static_cast<winui::MessageBoxPresenter&>(shown).SetOwner(window);
                                   });
}
