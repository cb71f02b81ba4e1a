// SPDX-License-Identifier: MIT
#include "winui/whats_this.h"

#include <string>

#include "winui/wide_text.h"

namespace winui {

namespace {

// Sizes a popup to its wrapped text, shows it and lets it dismiss itself. ShowWhatsThis allocates
// the text with the font handle, and once the window exists its user data owns that allocation.
// Focus and mouse capture then bring keys and clicks to the popup's procedure, which destroys the
// window, and the allocation goes with it. The font is only borrowed, so it must outlive the
// popup.
constexpr wchar_t PopupClass[] = L"QuillpackWhatsThis";
constexpr int Margin = 6;

struct Popup {
    std::wstring text;
    HFONT font;
};

LRESULT CALLBACK PopupProcedure(HWND popup, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* shown = reinterpret_cast<Popup*>(GetWindowLongPtrW(popup, GWLP_USERDATA));
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(popup, &paint);
        RECT area;
        GetClientRect(popup, &area);
        InflateRect(&area, -Margin, -Margin);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
        HGDIOBJ before = SelectObject(dc, shown->font);
        DrawTextW(dc, shown->text.c_str(), -1, &area, DT_WORDBREAK | DT_NOPREFIX);
        SelectObject(dc, before);
        EndPaint(popup, &paint);
        return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_KEYDOWN:
    case WM_CAPTURECHANGED:
    case WM_KILLFOCUS:
        DestroyWindow(popup);
        return 0;
    // The last message a window gets, so no paint can follow the deletion.
    case WM_NCDESTROY:
        delete shown;
        return 0;
    default:
        break;
    }
    return DefWindowProcW(popup, message, wParam, lParam);
}

}  // namespace

void ShowWhatsThis(HWND owner, const char* text, POINT at, HFONT font)
{
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    // Runs on the first call only; a failure is remembered too, and later calls then show nothing.
    static const bool registered = [instance] {
        WNDCLASSEXW popupClass{};
        popupClass.cbSize = sizeof(popupClass);
        popupClass.lpfnWndProc = PopupProcedure;
        popupClass.hInstance = instance;
        popupClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        popupClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_INFOBK + 1);
        popupClass.lpszClassName = PopupClass;
        return RegisterClassExW(&popupClass) != 0;
    }();
    if (!registered)
        return;
    auto* shown = new Popup{ShownText(text), font};
    HDC dc = GetDC(owner);
    HGDIOBJ before = SelectObject(dc, font);
    // Wraps at 300 pixels; DT_CALCRECT draws nothing and only sets the size. Text measuring 280 by
    // 32 gives a window of 294 by 46: a margin of 6 and a border pixel on each side.
    RECT size{0, 0, 300, 0};
    DrawTextW(dc, shown->text.c_str(), -1, &size, DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
    SelectObject(dc, before);
    ReleaseDC(owner, dc);
    HWND popup = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, PopupClass, L"",
                                 WS_POPUP | WS_BORDER, at.x, at.y, size.right + 2 * Margin + 2,
                                 size.bottom + 2 * Margin + 2, owner, nullptr, instance, nullptr);
    if (!popup) {
        // The window never received the pointer, so the allocation is freed here.
        delete shown;
        return;
    }
    SetWindowLongPtrW(popup, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(shown));
    ShowWindow(popup, SW_SHOW);
    SetFocus(popup);
    SetCapture(popup);
}

}  // namespace winui
