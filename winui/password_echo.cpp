// SPDX-License-Identifier: MIT
#include "winui/password_echo.h"

#include <commctrl.h>

namespace winui {

namespace {

constexpr wchar_t Mask = 0x25CF;  // a black circle

bool Masked(HWND edit)
{
    return SendMessageW(edit, EM_GETPASSWORDCHAR, 0, 0) != 0;
}

void Unmask(HWND edit)
{
    SetWindowTextW(edit, L"");
    SendMessageW(edit, EM_SETPASSWORDCHAR, 0, 0);
}

LRESULT CALLBACK EchoProcedure(HWND edit, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                               DWORD_PTR)
{
    switch (message) {
    case WM_CHAR:
        // Tab and Enter move on or press; they do not edit.
        if (Masked(edit) && wParam != L'\t' && wParam != L'\r' && wParam != 27)
            Unmask(edit);
        break;
    case WM_PASTE:
        if (Masked(edit))
            Unmask(edit);
        break;
    case WM_KILLFOCUS:
        if (GetWindowTextLengthW(edit) > 0) {
            SendMessageW(edit, EM_SETPASSWORDCHAR, Mask, 0);
            InvalidateRect(edit, nullptr, TRUE);
        }
        break;
    case WM_CONTEXTMENU:
        // No copying out of the field.
        return 0;
    default:
        break;
    }
    return DefSubclassProc(edit, message, wParam, lParam);
}

}  // namespace

void UsePasswordEcho(HWND edit)
{
    SetWindowSubclass(edit, EchoProcedure, 1, 0);
}

}  // namespace winui
