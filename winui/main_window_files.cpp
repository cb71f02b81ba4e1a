// SPDX-License-Identifier: MIT
// The slots that gather a run's inputs: the chosen and dropped files and folders, and the
// output path; a folder's rows come while the window goes on, as in the Qt window.
#include <windowsx.h>

#include "engine/archive_engine.h"
#include "window_rules/file_list_rule.h"
#include "window_rules/folder_files.h"
#include "window_rules/window_texts.h"
#include "winui/face_runs.h"
#include "winui/file_dialogs.h"
#include "winui/main_window.h"
#include "winui/wide_text.h"
#include "winui/window_hop.h"

namespace winui {

namespace {


bool IsUserInput(const MSG& message)
{
    return (message.message >= WM_KEYFIRST && message.message <= WM_KEYLAST) ||
           (message.message >= WM_MOUSEFIRST && message.message <= WM_MOUSELAST) ||
           (message.message >= WM_NCMOUSEMOVE && message.message <= WM_NCXBUTTONDBLCLK) ||
           message.message == WM_DROPFILES;
}

}  // namespace

// Every chosen path is kept, even one that will not be archived: the writer reports the
// files it cannot read, and the command lists them after the run.
void MainWindow::AddFiles()
{
    AddChosenFiles(dialogs.OpenFileNames(window));
}

void MainWindow::AddChosenFiles(const std::vector<std::wstring>& chosen)
{
    for (const std::wstring& path : chosen) {
        filePaths.push_back(EnginePath(path));
        waitingPaths.push_back(path);
    }
    ListWaitingPaths();
}

void MainWindow::AddDroppedFiles(const std::vector<std::wstring>& dropped)
{
    std::vector<std::wstring> archivable;
    for (const std::wstring& path : dropped) {
        if (IsArchivablePath(EnginePath(path)))
            archivable.push_back(path);
    }
    AddChosenFiles(archivable);
}

void MainWindow::AddRow(const std::wstring& text)
{
    SendMessageW(lstFileList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    // The list scrolls sideways as far as its widest row.
    HDC dc = GetDC(lstFileList);
    const int width = WidthInFaces(dc, captionFont, fallbackFont, text);
    ReleaseDC(lstFileList, dc);
    if (width + 8 > widestRow) {
        widestRow = width + 8;
        SendMessageW(lstFileList, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(widestRow), 0);
    }
}

void MainWindow::ListWaitingPaths()
{
    while (!folderWalk && !waitingPaths.empty()) {
        const std::wstring path = waitingPaths.front();
        waitingPaths.pop_front();
        const ListedPath listing = ListingOf(EnginePath(path));
        if (listing.kind == ListedPath::Kind::Unexaminable) {
            AddRow(RowPath(path));
        } else if (listing.kind == ListedPath::Kind::Folder) {
            folderWalk = std::make_unique<FolderFiles>(EnginePath(path));
            walkedFolder = RowPath(path);
            if (walkedFolder.back() != L'/')
                walkedFolder += L'/';
            SetTimer(window, FolderRowTimer, 0, nullptr);
        } else {
            AddRow(RowPath(path) + ShownText(window_texts::FileRowSize(listing.size)));
        }
    }
}

// The walk's paths have "/" between their parts, as the rows show them.
void MainWindow::TakeFolderRows()
{
    // Rows a turn, and the time they may take: far below what makes a window feel stuck.
    constexpr std::size_t RowsPerTurn = 500;
    constexpr ULONGLONG MillisecondsPerTurn = 20;
    // While the walk finds nothing, the timer waits this long between looks.
    constexpr UINT IdleLookInterval = 10;

    const ULONGLONG start = GetTickCount64();
    bool tookAny = false;
    while (folderWalk && GetTickCount64() - start < MillisecondsPerTurn) {
        const std::vector<FolderFiles::File> files = folderWalk->Take(RowsPerTurn);
        if (files.empty()) {
            if (!folderWalk->Finished())
                break;
            folderWalk.reset();
            ListWaitingPaths();
            continue;
        }
        tookAny = true;
        SendMessageW(lstFileList, WM_SETREDRAW, FALSE, 0);
        for (const FolderFiles::File& file : files) {
            AddRow(walkedFolder + ShownText(file.path) +
                   ShownText(window_texts::FileRowSize(file.size)));
        }
        SendMessageW(lstFileList, WM_SETREDRAW, TRUE, 0);
        InvalidateRect(lstFileList, nullptr, TRUE);
        break;
    }
    if (!folderWalk)
        KillTimer(window, FolderRowTimer);
    else
        SetTimer(window, FolderRowTimer, tookAny ? 0 : IdleLookInterval, nullptr);
}

// Returns once every folder added so far has all its rows; the window is repainted
// meanwhile, but takes no input.
void MainWindow::WaitForFolderRows()
{
    MSG message;
    while (folderWalk && GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (IsUserInput(message) &&
            (message.hwnd == window || IsChild(window, message.hwnd)))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// The output field, the password and the progress bar keep their state.
void MainWindow::ClearFileList()
{
    folderWalk.reset();
    waitingPaths.clear();
    KillTimer(window, FolderRowTimer);
    SendMessageW(lstFileList, LB_RESETCONTENT, 0, 0);
    SendMessageW(lstFileList, LB_SETHORIZONTALEXTENT, 0, 0);
    widestRow = 0;
    filePaths.clear();
}

// A folder to extract into, or the archive file to write; cancelling keeps the field.
void MainWindow::SelectOutputPath()
{
    const std::wstring chosen =
        extractMode ? dialogs.ExistingDirectory(window) : dialogs.SaveFileName(window);
    if (!chosen.empty())
        SetWindowTextW(edtOutputPath, chosen.c_str());
}

}  // namespace winui
