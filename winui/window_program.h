// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "engine/message_presenter.h"

namespace winui {

class FileDialogs;

// The program's life with the window: the system's common controls and COM for the
// dialogs, the window over the running executable (or the given self image), the files
// named as operands added as a drop adds them, and the message loop until the window
// closes. Returns the exit status. ownerOf, when given, is told the window once it exists.
int RunWindowProgram(MessagePresenter& presenter, FileDialogs& dialogs, int show,
                     const std::vector<std::wstring>& operands,
                     void (*ownerOf)(MessagePresenter&, HWND) = nullptr,
                     const std::wstring* selfImagePath = nullptr);

// The operands of the process's command line, without the program's own name.
std::vector<std::wstring> CommandLineOperands();

}  // namespace winui
