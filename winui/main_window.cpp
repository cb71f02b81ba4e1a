// SPDX-License-Identifier: MIT
// Construction of the main window: the engine first (its probe fixes the mode), then the
// fixed-size window with its eleven children, the texts of the mode, the pictures and the
// condensed face, all scaled for the monitor's DPI; and the window's message procedure.
#include "winui/main_window.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>

#include "engine/archive_engine.h"
#include "window_rules/folder_files.h"
#include "window_rules/window_texts.h"
#include "winui/child_controls.h"
#include "winui/compiled_in.h"
#include "winui/face_runs.h"
#include "winui/password_echo.h"
#include "winui/resource_ids.h"
#include "winui/whats_this.h"
#include "winui/wide_text.h"
#include "winui/window_hop.h"

namespace winui {

namespace {

constexpr wchar_t WindowClass[] = L"QuillpackWindow";
// Fixed size, a title bar with the close and What's This buttons, no minimize or maximize.
constexpr DWORD WindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD WindowExtendedStyle = WS_EX_CONTEXTHELP | WS_EX_CONTROLPARENT;
// The About button's pictures at 96 dpi, and the size of the other buttons' pictures.
constexpr int AboutImageSize = 16;
constexpr int ButtonImageSize = 16;

// The About button shows the package picture at rest and the information picture under
// the pointer.
LRESULT CALLBACK AboutButtonProcedure(HWND button, UINT message, WPARAM wParam, LPARAM lParam,
                                      UINT_PTR, DWORD_PTR data)
{
    auto* images = reinterpret_cast<HICON*>(data);
    if (message == WM_MOUSEMOVE && SendMessageW(button, BM_GETIMAGE, IMAGE_ICON, 0) !=
                                       reinterpret_cast<LRESULT>(images[1])) {
        SendMessageW(button, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(images[1]));
        TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, button, 0};
        TrackMouseEvent(&track);
    } else if (message == WM_MOUSELEAVE) {
        SendMessageW(button, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(images[0]));
    }
    return DefSubclassProc(button, message, wParam, lParam);
}

}  // namespace

MainWindow::MainWindow(MessagePresenter& presenter, FileDialogs& dialogs,
                       const std::wstring* selfImagePath)
    : dialogs(dialogs)
{
    hop = std::make_unique<WindowHop>(presenter, *this);
    // The engine loads the self image; any trouble with it is reported now, before the
    // window is shown, and leaves archive mode.
    engine = selfImagePath ? std::make_unique<ArchiveEngine>(*hop, EnginePath(*selfImagePath))
                           : std::make_unique<ArchiveEngine>(*hop);
    extractMode = engine->ProbeIndex() == ArchiveEngine::Succeeded;
}

MainWindow::~MainWindow()
{
    folderWalk.reset();
    if (window)
        DestroyWindow(window);
    for (HICON icon : icons)
        DestroyIcon(icon);
    if (captionFont)
        DeleteObject(captionFont);
    if (fallbackFont)
        DeleteObject(fallbackFont);
}

bool MainWindow::Create(int show)
{
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = &MainWindow::Procedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconW(instance, L"IDI_ICON1");
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = WindowClass;
    RegisterClassExW(&windowClass);

    window = CreateWindowExW(WindowExtendedStyle, WindowClass, ModeTitle().c_str(), WindowStyle,
                             CW_USEDEFAULT, CW_USEDEFAULT, ClientWidth, ClientHeight, nullptr,
                             nullptr, instance, this);
    if (!window)
        return false;
    hop->SetTarget(window);
    dpi = GetDpiForWindow(window);
    CreateChildren();
    ApplyLook();
    Layout();
    // Files and folders dropped on the window are added as chosen ones; an archive's
    // window takes none.
    if (!extractMode)
        DragAcceptFiles(window, TRUE);
    ShowWindow(window, show);
    UpdateWindow(window);
    SetFocus(lstFileList);
    return true;
}

// Creation order is also the keyboard focus order. The output field's text is real
// content, not a placeholder: the command compares the field with it.
void MainWindow::CreateChildren()
{
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    HWND* const members[] = {&lstFileList,  &btnAddFiles, &edtOutputPath, &btnOutputPath,
                             &btnArchive,   &btnClear,    &btnLeave,      &progressBar,
                             &linePassword, &lblPassword, &btnAbout};
    for (std::size_t index = 0; index < std::size(ChildControls); ++index) {
        const ChildControl& child = ChildControls[index];
        *members[index] = CreateWindowExW(child.extendedStyle, child.windowClass, L"", child.style,
                                          0, 0, 0, 0, window,
                                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(child.id)),
                                          instance, nullptr);
    }
    SendMessageW(progressBar, PBM_SETRANGE32, 0, 100);
    SendMessageW(progressBar, PBM_SETPOS, 0, 0);
    UsePasswordEcho(linePassword);

    using namespace window_texts;
    SetWindowTextW(btnArchive, ShownText(extractMode ? ExtractCaption : ArchiveCaption).c_str());
    SetWindowTextW(edtOutputPath, ShownText(extractMode ? NoFolderChosen : NoFileChosen).c_str());
    SetWindowTextW(lblPassword,
                   ShownText(extractMode ? ExtractPasswordCaption : ArchivePasswordCaption).c_str());
    SetWindowTextW(btnAddFiles, ShownText(AddFilesCaption).c_str());
    SetWindowTextW(btnOutputPath, ShownText(OutputPathCaption).c_str());
    SetWindowTextW(btnClear, ShownText(ClearCaption).c_str());
    SetWindowTextW(btnLeave, ShownText(LeaveCaption).c_str());
    if (extractMode) {
        EnableWindow(btnAddFiles, FALSE);
        EnableWindow(btnClear, FALSE);
    }
}

// The pictures and the face for the window's DPI; again when it changes.
void MainWindow::ApplyLook()
{
    if (captionFont)
        DeleteObject(captionFont);
    if (fallbackFont)
        DeleteObject(fallbackFont);
    captionFont = CaptionFont(dpi);
    fallbackFont = SystemCaptionFont(dpi);
    for (HWND child : {lstFileList, btnAddFiles, edtOutputPath, btnOutputPath, btnArchive,
                       btnClear, btnLeave, linePassword, lblPassword, btnAbout})
        SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(captionFont), TRUE);
    SendMessageW(lstFileList, LB_SETITEMHEIGHT, 0, RowHeight());

    // The pictures in use go once their successors are set.
    std::vector<HICON> previous;
    previous.swap(icons);
    auto made = [this](int resource, int size) {
        HICON icon = IconOfImage(resource, Scaled(size, dpi));
        if (icon)
            icons.push_back(icon);
        return icon;
    };
    for (const ChildControl& child : ChildControls) {
        if (child.image != 0)
            SendMessageW(GetDlgItem(window, child.id), BM_SETIMAGE, IMAGE_ICON,
                         reinterpret_cast<LPARAM>(made(child.image, ButtonImageSize)));
    }
    aboutImages[0] = made(QUILLPACK_PNG_SMALL, AboutImageSize);
    aboutImages[1] = made(QUILLPACK_PNG_INFORMATION, AboutImageSize);
    RemoveWindowSubclass(btnAbout, AboutButtonProcedure, 1);
    SetWindowSubclass(btnAbout, AboutButtonProcedure, 1, reinterpret_cast<DWORD_PTR>(aboutImages));
    SendMessageW(btnAbout, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(aboutImages[0]));

    // The window's icon is the package picture, in both of the system's sizes.
    SendMessageW(window, WM_SETICON, ICON_BIG,
                 reinterpret_cast<LPARAM>(made(QUILLPACK_PNG_SMALL, GetSystemMetricsForDpi(SM_CXICON, dpi))));
    SendMessageW(window, WM_SETICON, ICON_SMALL,
                 reinterpret_cast<LPARAM>(made(QUILLPACK_PNG_SMALL, GetSystemMetricsForDpi(SM_CXSMICON, dpi))));
    for (HICON icon : previous)
        DestroyIcon(icon);
}

// A client area of 421 x 301 at 96 dpi and every child at its place, scaled.
void MainWindow::Layout()
{
    RECT frame{0, 0, Scaled(ClientWidth, dpi), Scaled(ClientHeight, dpi)};
    AdjustWindowRectExForDpi(&frame, WindowStyle, FALSE, WindowExtendedStyle, dpi);
    SetWindowPos(window, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    for (const ChildControl& child : ChildControls) {
        const RECT& place = child.place;
        SetWindowPos(GetDlgItem(window, child.id), nullptr, Scaled(place.left, dpi),
                     Scaled(place.top, dpi), Scaled(place.right, dpi), Scaled(place.bottom, dpi),
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

std::wstring MainWindow::ModeTitle() const
{
    return ShownText(extractMode ? window_texts::ExtractTitle : window_texts::ArchiveTitle);
}

bool MainWindow::TakesDialogKey(MSG& message) const
{
    return window && IsDialogMessageW(window, &message);
}

LRESULT CALLBACK MainWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* self = static_cast<MainWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        self->window = window;
    }
    auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self)
        return DefWindowProcW(window, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        self->window = nullptr;
        return DefWindowProcW(window, message, wParam, lParam);
    }
    return self->Handle(message, wParam, lParam);
}

LRESULT MainWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WindowHop::HopMessage:
        hop->Drain();
        return 0;
    case WM_COMMAND:
        OnCommand(LOWORD(wParam), HIWORD(wParam));
        return 0;
    case WM_TIMER:
        if (wParam == FolderRowTimer)
            TakeFolderRows();
        return 0;
    case WM_DROPFILES: {
        const auto drop = reinterpret_cast<HDROP>(wParam);
        std::vector<std::wstring> dropped;
        const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
        for (UINT index = 0; index < count; ++index) {
            std::wstring path(DragQueryFileW(drop, index, nullptr, 0), L'\0');
            DragQueryFileW(drop, index, path.data(), static_cast<UINT>(path.size() + 1));
            dropped.push_back(std::move(path));
        }
        DragFinish(drop);
        if (!hop->Running())
            AddDroppedFiles(dropped);
        return 0;
    }
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) {
            const HWND focused = GetFocus();
            if (focused && IsChild(window, focused))
                focusedChild = focused;
        } else if (!HIWORD(wParam) && focusedChild && IsWindow(focusedChild)) {
            SetFocus(focusedChild);
            return 0;
        }
        break;
    case WM_MEASUREITEM: {
        auto* measured = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        if (measured->CtlID != FileListId)
            break;
        measured->itemHeight = static_cast<UINT>(RowHeight());
        return TRUE;
    }
    case WM_DRAWITEM: {
        const auto* drawn = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (drawn->CtlID != FileListId)
            break;
        DrawRow(*drawn);
        return TRUE;
    }
    case WM_HELP: {
        const auto* help = reinterpret_cast<const HELPINFO*>(lParam);
        const ChildControl* child = ChildOf(help->iCtrlId);
        // A widget without a text of its own shows the window's.
        ShowWhatsThis(window, child && child->help ? child->help : window_texts::WindowHelp,
                      help->MousePos, captionFont);
        return TRUE;
    }
    case WM_SETCURSOR:
        // The wait cursor covers the window and its children while a run lasts.
        if (hop->Running()) {
            SetCursor(LoadCursorW(nullptr, IDC_WAIT));
            return TRUE;
        }
        break;
    case WM_SYSCOMMAND:
        // What's This mode is not entered during a run: it would take Leave's click.
        if ((wParam & 0xFFF0) == SC_CONTEXTHELP && hop->Running())
            return 0;
        break;
    case WM_DPICHANGED: {
        dpi = HIWORD(wParam);
        const auto* suggested = reinterpret_cast<const RECT*>(lParam);
        SetWindowPos(window, nullptr, suggested->left, suggested->top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        ApplyLook();
        Layout();
        return 0;
    }
    case WM_CLOSE:
        RequestClose();
        return 0;
    case WM_DESTROY:
        KillTimer(window, FolderRowTimer);
        PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void MainWindow::OnCommand(int control, int notification)
{
    if (notification != BN_CLICKED)
        return;
    switch (control) {
    case LeaveId:
    case IDCANCEL:  // Escape
        RequestClose();
        break;
    case AddFilesId:
        AddFiles();
        break;
    case ClearId:
        ClearFileList();
        break;
    case RunId:
        ArchiveorExtractFiles();
        break;
    case OutputPathId:
        SelectOutputPath();
        break;
    case AboutId:
        About();
        break;
    case IDOK:  // Enter in the password field presses the command button of the mode.
        if (GetFocus() == linePassword)
            ArchiveorExtractFiles();
        break;
    default:
        break;
    }
}

// During a run, closing asks the run to stop; the window closes once it has.
void MainWindow::RequestClose()
{
    if (hop->Running()) {
        engine->RequestStop();
        return;
    }
    DestroyWindow(window);
}

// The taller of the two faces' lines, so that a row in either fits.
int MainWindow::RowHeight() const
{
    if (!captionFont || !fallbackFont)
        return Scaled(13, dpi);
    HDC dc = GetDC(window);
    int height = 0;
    for (HFONT font : {captionFont, fallbackFont}) {
        HGDIOBJ before = SelectObject(dc, font);
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc, &metrics);
        height = std::max<int>(height, metrics.tmHeight);
        SelectObject(dc, before);
    }
    ReleaseDC(window, dc);
    return height;
}

// A row of the list as a list box draws it, its text in the faces that have its characters.
void MainWindow::DrawRow(const DRAWITEMSTRUCT& drawn)
{
    HDC dc = drawn.hDC;
    const bool selected = (drawn.itemState & ODS_SELECTED) != 0;
    FillRect(dc, &drawn.rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    if (drawn.itemID != static_cast<UINT>(-1)) {
        const auto row = static_cast<WPARAM>(drawn.itemID);
        std::wstring text(static_cast<std::size_t>(SendMessageW(lstFileList, LB_GETTEXTLEN, row, 0)),
                          L'\0');
        SendMessageW(lstFileList, LB_GETTEXT, row, reinterpret_cast<LPARAM>(text.data()));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        DrawInFaces(dc, captionFont, fallbackFont, text, drawn.rcItem.left + 2, drawn.rcItem.top);
    }
    if ((drawn.itemState & ODS_FOCUS) != 0)
        DrawFocusRect(dc, &drawn.rcItem);
}

std::wstring MainWindow::TextOf(HWND control) const
{
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)), L'\0');
    GetWindowTextW(control, text.data(), static_cast<int>(text.size() + 1));
    return text;
}

}  // namespace winui
