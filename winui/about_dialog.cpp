// SPDX-License-Identifier: MIT
#include "winui/about_dialog.h"

#include <commctrl.h>

#include "window_rules/window_texts.h"
#include "winui/about_view.h"
#include "winui/compiled_in.h"
#include "winui/wide_text.h"

namespace winui {

namespace {

// Shows a top-level window with the document view and an Ok button, and runs a message loop of its
// own until that window is destroyed or a quit message arrives. DialogProcedure and the loop share
// one Dialog on the stack of ShowAboutDialog, reached through the window's user data: WM_DESTROY
// sets closed, and the loop ends on it.
constexpr wchar_t DialogClass[] = L"QuillpackAbout";
constexpr DWORD DialogStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
constexpr DWORD DialogExtendedStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;
constexpr int ViewId = 1001;

struct Dialog {
    bool closed = false;
    HFONT buttonFont = nullptr;
};

LRESULT CALLBACK DialogProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Null for the messages sent during CreateWindowExW, before the pointer is stored, hence the
    // test under WM_DESTROY.
    auto* state = reinterpret_cast<Dialog*>(GetWindowLongPtrW(dialog, GWLP_USERDATA));
    switch (message) {
    case WM_COMMAND:
        // Ok, Enter and Escape close the dialog.
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)
            DestroyWindow(dialog);
        return 0;
    case WM_CLOSE:
        DestroyWindow(dialog);
        return 0;
    case WM_DESTROY:
        if (state)
            state->closed = true;
        return 0;
    default:
        break;
    }
    return DefWindowProcW(dialog, message, wParam, lParam);
}

}  // namespace

void ShowAboutDialog(HWND owner, UINT dpi)
{
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    // A class is registered once per process; the static keeps the first result, a failure too.
    static const bool registered = [instance] {
        WNDCLASSEXW dialogClass{};
        dialogClass.cbSize = sizeof(dialogClass);
        dialogClass.lpfnWndProc = DialogProcedure;
        dialogClass.hInstance = instance;
        dialogClass.hIcon = LoadIconW(instance, L"IDI_ICON1");
        dialogClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        // A class names a system colour by its index plus one, so that index 0 differs from no
        // brush.
        dialogClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        dialogClass.lpszClassName = DialogClass;
        return RegisterClassExW(&dialogClass) != 0;
    }();
    if (!registered)
        return;

    // This is the client area; the next call widens it by the caption and borders, which can make
    // left and top negative, so the size is taken as right minus left and bottom minus top.
    RECT frame{0, 0, Scaled(372, dpi), Scaled(201, dpi)};
    AdjustWindowRectExForDpi(&frame, DialogStyle, FALSE, DialogExtendedStyle, dpi);
    RECT over{};
    GetWindowRect(owner, &over);
    HWND dialog = CreateWindowExW(
        DialogExtendedStyle, DialogClass, ShownText(window_texts::AboutTitle).c_str(), DialogStyle,
        over.left + Scaled(24, dpi), over.top + Scaled(24, dpi), frame.right - frame.left,
        frame.bottom - frame.top, owner, nullptr, instance, nullptr);
    if (!dialog)
        return;
    Dialog state;
    SetWindowLongPtrW(dialog, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&state));

    HWND view = CreateAboutView(dialog, ViewId, dpi);
    SetWindowPos(view, nullptr, Scaled(10, dpi), Scaled(10, dpi), Scaled(350, dpi), Scaled(140, dpi),
                 SWP_NOZORDER);
    // With IDOK as its id, a click arrives as the same WM_COMMAND that IsDialogMessageW makes of
    // Enter; Escape arrives as IDCANCEL.
    HWND ok = CreateWindowExW(0, WC_BUTTONW, ShownText(window_texts::AboutOkCaption).c_str(),
                              WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
                              Scaled(290, dpi), Scaled(170, dpi), Scaled(70, dpi), Scaled(23, dpi),
                              dialog, reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDOK)), instance,
                              nullptr);
    state.buttonFont = DocumentFont(dpi, 8, false);
    SendMessageW(ok, WM_SETFONT, reinterpret_cast<WPARAM>(state.buttonFont), TRUE);

    // Modal: the main window takes no input while the dialog is open.
    EnableWindow(owner, FALSE);
    ShowWindow(dialog, SW_SHOW);
    SetFocus(view);
    MSG message;
    // GetMessageW gives 0 for WM_QUIT and -1 on failure; both end the loop with closed still
    // false.
    while (!state.closed && GetMessageW(&message, nullptr, 0, 0) > 0) {
        // Tab, Enter and Escape are handled in this call, and a handled message must not be
        // dispatched again.
        if (IsDialogMessageW(dialog, &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    // This loop has taken the WM_QUIT meant for the caller's loop, so it is posted again with its
    // exit code.
    if (!state.closed)
        PostQuitMessage(static_cast<int>(message.wParam));
    EnableWindow(owner, TRUE);
    // A dialog destroyed while its owner is disabled cannot pass the activation to it, so the
    // owner is activated here, once enabled.
    SetActiveWindow(owner);
    // A button does not own the font set by WM_SETFONT.
    DeleteObject(state.buttonFont);
}

}  // namespace winui
