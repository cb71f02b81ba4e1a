// SPDX-License-Identifier: MIT
#include "winui/window_program.h"

#include <commctrl.h>
#include <objbase.h>
#include <shellapi.h>

#include "winui/compiled_in.h"
#include "winui/main_window.h"

namespace winui {

// Sets up COM, the common controls and the caption face, then creates the window and pumps its
// messages until a quit message or an error. The order matters: the control classes are registered
// before the window is built, and operands are added only after the owner hook has run. In extract
// mode operands are ignored.
int RunWindowProgram(MessagePresenter& presenter, FileDialogs& dialogs, int show,
                     const std::vector<std::wstring>& operands,
                     void (*ownerOf)(MessagePresenter&, HWND), const std::wstring* selfImagePath)
{
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX),
                                  ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&controls);
    LoadCaptionFace();

    int status = 0;
    {
        // This scope ends the window object before COM is closed below.
        MainWindow window(presenter, dialogs, selfImagePath);
        if (!window.Create(show))
            return 1;
        if (ownerOf)
            ownerOf(presenter, window.Handle());
        // Shown first, so that a message about the files stands over the window.
        if (!operands.empty() && !window.ExtractMode())
            window.AddDroppedFiles(operands);
        MSG message;
        BOOL got;
        while ((got = GetMessageW(&message, nullptr, 0, 0)) > 0) {
            if (window.TakesDialogKey(message))
                continue;
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        // WM_QUIT makes GetMessageW return 0 and carries the exit code; a failure returns -1 and
        // gives status 1.
        status = got == 0 ? static_cast<int>(message.wParam) : 1;
    }
    // S_FALSE, for COM already initialized on this thread, also counts as success and needs its
    // own CoUninitialize.
    if (SUCCEEDED(com))
        CoUninitialize();
    return status;
}

std::vector<std::wstring> CommandLineOperands()
{
    std::vector<std::wstring> operands;
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!arguments)
        return operands;
    for (int index = 1; index < count; ++index)
        operands.emplace_back(arguments[index]);
    // The arguments are one block, freed by a single call; the strings were copied above.
    LocalFree(arguments);
    return operands;
}

}  // namespace winui
