// SPDX-License-Identifier: MIT
#include "winui/about_view.h"

#include <algorithm>
#include <string>
#include <vector>

#include "window_rules/about_document.h"
#include "winui/about_paragraphs.h"
#include "winui/compiled_in.h"
#include "winui/resource_ids.h"

namespace winui {

namespace {

// Draws the About document in a child window of its own class. CreateAboutView hangs a View on the
// control's user data; on WM_SIZE Lay breaks the paragraphs into pieces with fixed places in the
// document, and Paint and OverLink read those places, shifted by scrolled. Scrolling changes only
// that offset and repaints, without a new layout. The scroll bar, the wheel and the keys all end
// in ScrollTo, which keeps the offset in range.
constexpr wchar_t ViewClass[] = L"QuillpackAboutView";
constexpr int DocumentPoints = 8;
constexpr int PictureSize = 48;
constexpr int Margin = 4;

// One piece of text at its place in the document, before scrolling.
struct Piece {
    std::wstring text;
    bool link;
    RECT place;
};

// All that one control owns, from CreateAboutView to WM_NCDESTROY. The places are empty until Lay
// has run. The destructor frees the fonts and the icon, so a copy would free them twice.
struct View {
    std::vector<AboutParagraph> paragraphs;
    std::vector<Piece> pieces;
    RECT picturePlace{};
    HFONT plain = nullptr;
    HFONT underlined = nullptr;
    HICON picture = nullptr;
    int height = 0;
    int scrolled = 0;
    UINT dpi = 96;

    ~View()
    {
        DeleteObject(plain);
        DeleteObject(underlined);
        if (picture)
            DestroyIcon(picture);
    }
};

// The words of a run with the blanks after each, so that lines break between words.
std::vector<std::wstring> WordsOf(const std::wstring& text)
{
    std::vector<std::wstring> words;
    std::size_t at = 0;
    while (at < text.size()) {
        // The end is the next blank and then the first non-blank behind it, so "to  be" gives "to
        // " and "be". Blanks at the very start form a piece of their own, and the pieces joined
        // give the text back unchanged.
        std::size_t end = text.find(L' ', at);
        end = end == std::wstring::npos ? text.size() : text.find_first_not_of(L' ', end);
        if (end == std::wstring::npos)
            end = text.size();
        words.push_back(text.substr(at, end - at));
        at = end;
    }
    return words;
}

// Rebuilds the pieces for the control's present width, then the scroll bar from the resulting
// height. x and y are document pixels, before scrolling. There is one picturePlace, so of several
// paragraphs with a picture the last would set it.
void Lay(HWND control, View& view)
{
    RECT area;
    GetClientRect(control, &area);
    const int width = std::max<int>(1, area.right - 2 * Margin);
    HDC dc = GetDC(control);
    HGDIOBJ before = SelectObject(dc, view.plain);
    TEXTMETRICW metrics;
    GetTextMetricsW(dc, &metrics);
    // The plain font's height serves the underlined text too, so all lines are equally high.
    const int lineHeight = metrics.tmHeight;
    view.pieces.clear();
    int y = Margin;
    for (const AboutParagraph& paragraph : view.paragraphs) {
        int x = Margin;
        int height = lineHeight;
        if (paragraph.picture) {
            const int size = Scaled(PictureSize, view.dpi);
            view.picturePlace = {x, y, x + size, y + size};
            x += size;
            height = std::max(height, size);
        }
        // Text beside the picture stands on its lower edge.
        const int textTop = y + height - lineHeight;
        // With a 16 pixel line beside a 48 pixel picture at y 4, the text starts at 4 + 48 - 16 =
        // 36 and ends with the picture at 52. A wrapped line then begins at 52 at the left margin,
        // clear of the picture.
        int lineTop = textTop;
        for (const AboutRun& run : paragraph.runs) {
            SelectObject(dc, run.link ? view.underlined : view.plain);
            for (const std::wstring& word : WordsOf(run.text)) {
                SIZE size{};
                GetTextExtentPoint32W(dc, word.c_str(), static_cast<int>(word.size()), &size);
                // The first test keeps a word wider than the view from leaving an empty line above
                // it. Blanks count in the width: at x 80 in a width of 100, a word of 30 with its
                // blanks ends at 110, past 104, and moves down.
                if (x > Margin && x + size.cx > Margin + width) {
                    x = Margin;
                    lineTop += lineHeight;
                }
                view.pieces.push_back({word, run.link, {x, lineTop, x + size.cx, lineTop + lineHeight}});
                x += size.cx;
            }
        }
        // A paragraph without text still takes one line, or the picture's height.
        y = std::max(y + height, lineTop + lineHeight);
    }
    view.height = y + Margin;
    SelectObject(dc, before);
    ReleaseDC(control, dc);

    // The range includes its last value, hence height - 1. With a height of 200 and a page of 140
    // the bar's last position is 199 - 140 + 1 = 60, the same as the clamp's 200 - 140.
    SCROLLINFO scroll{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, view.height - 1,
                      static_cast<UINT>(area.bottom), 0, 0};
    // A wider view can shorten the document, so the old offset may now lie past the end.
    view.scrolled = std::clamp(view.scrolled, 0, std::max(0, view.height - static_cast<int>(area.bottom)));
    scroll.nPos = view.scrolled;
    // This can show or hide the bar, which changes the client width and sends WM_SIZE, so Lay may
    // be entered again from here. The view is complete by now, and nothing may follow that relies
    // on the old layout.
    SetScrollInfo(control, SB_VERT, &scroll, TRUE);
}

void Paint(HWND control, View& view)
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(control, &paint);
    RECT area;
    GetClientRect(control, &area);
    // The only filling of the background, as WM_ERASEBKGND is answered without painting.
    FillRect(dc, &area, GetSysColorBrush(COLOR_WINDOW));
    SetBkMode(dc, TRANSPARENT);
    // Width and height 0 without DI_DEFAULTSIZE draw the icon in its own size, so it has to be
    // loaded in the size Lay reserves for it: both scale PictureSize by the same dpi.
    if (view.picture)
        DrawIconEx(dc, view.picturePlace.left, view.picturePlace.top - view.scrolled, view.picture,
                   0, 0, 0, nullptr, DI_NORMAL);
    HGDIOBJ before = SelectObject(dc, view.plain);
    for (const Piece& piece : view.pieces) {
        SelectObject(dc, piece.link ? view.underlined : view.plain);
        SetTextColor(dc, piece.link ? RGB(0, 0, 0xff) : GetSysColor(COLOR_WINDOWTEXT));
        TextOutW(dc, piece.place.left, piece.place.top - view.scrolled, piece.text.c_str(),
                 static_cast<int>(piece.text.size()));
    }
    SelectObject(dc, before);
    EndPaint(control, &paint);
}

void ScrollTo(HWND control, View& view, int position)
{
    RECT area;
    GetClientRect(control, &area);
    // Callers may pass a position below 0 or past the end. The inner max keeps the upper bound at
    // 0 for a document shorter than the view, since clamp needs ordered bounds.
    position = std::clamp(position, 0, std::max(0, view.height - static_cast<int>(area.bottom)));
    if (position == view.scrolled)
        return;
    view.scrolled = position;
    SetScrollPos(control, SB_VERT, position, TRUE);
    InvalidateRect(control, nullptr, TRUE);
}

bool OverLink(const View& view, POINT at)
{
    // The point is in client pixels and the places in document pixels: scrolled by 30, client y 10
    // is document y 40.
    at.y += view.scrolled;
    return std::any_of(view.pieces.begin(), view.pieces.end(),
                       [at](const Piece& piece) { return piece.link && PtInRect(&piece.place, at); });
}

LRESULT CALLBACK ViewProcedure(HWND control, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* view = reinterpret_cast<View*>(GetWindowLongPtrW(control, GWLP_USERDATA));
    // Messages sent during creation come before the View is stored.
    if (!view)
        return DefWindowProcW(control, message, wParam, lParam);
    switch (message) {
    case WM_SIZE:
        Lay(control, *view);
        InvalidateRect(control, nullptr, TRUE);
        return 0;
    case WM_PAINT:
        Paint(control, *view);
        return 0;
    case WM_ERASEBKGND:
        // Reported as erased, so that no separate erasing flickers before Paint fills the area.
        return 1;
    case WM_VSCROLL: {
        const int line = Scaled(12, view->dpi);
        RECT area;
        GetClientRect(control, &area);
        int position = view->scrolled;
        switch (LOWORD(wParam)) {
        case SB_LINEUP: position -= line; break;
        case SB_LINEDOWN: position += line; break;
        case SB_PAGEUP: position -= area.bottom; break;
        case SB_PAGEDOWN: position += area.bottom; break;
        case SB_TOP: position = 0; break;
        // Past the last position; ScrollTo cuts it back.
        case SB_BOTTOM: position = view->height; break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: {
            // The message itself carries only 16 bits of the thumb's position; this asks for the
            // full value.
            SCROLLINFO scroll{sizeof(SCROLLINFO), SIF_TRACKPOS, 0, 0, 0, 0, 0};
            GetScrollInfo(control, SB_VERT, &scroll);
            position = scroll.nTrackPos;
            break;
        }
        default: break;
        }
        ScrollTo(control, *view, position);
        return 0;
    }
    case WM_MOUSEWHEEL:
        // One notch is WHEEL_DELTA and moves three lines, 36 pixels at 96 dpi; half a notch moves
        // 18. Turning the wheel forward gives a positive delta and must scroll up, hence the
        // minus.
        ScrollTo(control, *view,
                 view->scrolled - GET_WHEEL_DELTA_WPARAM(wParam) * 3 * Scaled(12, view->dpi) / WHEEL_DELTA);
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_UP || wParam == VK_DOWN || wParam == VK_PRIOR || wParam == VK_NEXT ||
            wParam == VK_HOME || wParam == VK_END) {
            // Keys become scroll bar codes sent to this same procedure, so both move by the same
            // steps.
            static const std::pair<WPARAM, WORD> keys[] = {
                {VK_UP, SB_LINEUP}, {VK_DOWN, SB_LINEDOWN}, {VK_PRIOR, SB_PAGEUP},
                {VK_NEXT, SB_PAGEDOWN}, {VK_HOME, SB_TOP}, {VK_END, SB_BOTTOM}};
            for (const auto& [key, code] : keys) {
                if (key == wParam)
                    SendMessageW(control, WM_VSCROLL, code, 0);
            }
            return 0;
        }
        break;
    case WM_GETDLGCODE:
        // Without this the dialog's IsDialogMessageW would use the arrow keys to move the focus.
        return DLGC_WANTARROWS;
    case WM_LBUTTONDOWN:
        // A click does not focus such a control by itself, and the keys go to the focused window.
        SetFocus(control);
        return 0;
    case WM_SETCURSOR: {
        // WM_SETCURSOR carries no position, so it is asked for.
        POINT at;
        GetCursorPos(&at);
        ScreenToClient(control, &at);
        if (LOWORD(lParam) == HTCLIENT) {
            SetCursor(LoadCursorW(nullptr, OverLink(*view, at) ? IDC_HAND : IDC_ARROW));
            // TRUE stops further handling, which would set the class's arrow again.
            return TRUE;
        }
        break;
    }
    case WM_NCDESTROY:
        // No later message may find the freed View, so the pointer is cleared as well.
        delete view;
        SetWindowLongPtrW(control, GWLP_USERDATA, 0);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(control, message, wParam, lParam);
}

}  // namespace

HWND CreateAboutView(HWND parent, int id, UINT dpi)
{
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    static const bool registered = [instance] {
        WNDCLASSEXW viewClass{};
        viewClass.cbSize = sizeof(viewClass);
        viewClass.lpfnWndProc = ViewProcedure;
        viewClass.hInstance = instance;
        viewClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        viewClass.lpszClassName = ViewClass;
        return RegisterClassExW(&viewClass) != 0;
    }();
    if (!registered)
        return nullptr;
    // Created at 0 x 0 and not laid out here: the caller must give it a size, and the WM_SIZE from
    // that runs the first Lay.
    HWND control = CreateWindowExW(WS_EX_CLIENTEDGE, ViewClass, L"",
                                   WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL, 0, 0, 0, 0,
                                   parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                   instance, nullptr);
    if (!control)
        return nullptr;
    auto* view = new View;
    view->paragraphs = AboutParagraphs(AboutDocument);
    view->dpi = dpi;
    view->plain = DocumentFont(dpi, DocumentPoints, false);
    view->underlined = DocumentFont(dpi, DocumentPoints, true);
    // May be null; Paint then leaves the picture out, while Lay still keeps its place.
    view->picture = IconOfImage(QUILLPACK_PNG_SMALL, Scaled(PictureSize, dpi));
    SetWindowLongPtrW(control, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(view));
    return control;
}

}  // namespace winui
