// SPDX-License-Identifier: MIT
// The Archive/Extract command over this window: the shared command (window_rules) checks
// and reports; the window gives it its fields and runs the engine on a worker thread under
// the wait cursor. Also the progress operations the engine calls, and the About button.
#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>

#include "engine/archive_engine.h"
#include "window_rules/byte_share.h"
#include "winui/about_dialog.h"
#include "winui/locked_password.h"
#include "winui/main_window.h"
#include "winui/wide_text.h"
#include "winui/window_hop.h"

namespace winui {

void MainWindow::ArchiveorExtractFiles()
{
    // Only one run at a time, however the command is reached.
    if (hop->Running())
        return;
    RunCommand(*this, *engine, extractMode, MinPasswordLength);
}

// The edit control's text is UTF-16: its length is the count of UTF-16 units the rule
// takes, as the terminal's UTF-8 password is counted by Utf16Units.
std::size_t MainWindow::PasswordLength()
{
    return static_cast<std::size_t>(GetWindowTextLengthW(linePassword));
}

void MainWindow::FocusPassword()
{
    SetFocus(linePassword);
}

bool MainWindow::OutputChosen()
{
    return TextOf(edtOutputPath) !=
           ShownText(extractMode ? window_texts::NoFolderChosen : window_texts::NoFileChosen);
}

int MainWindow::ListedRows()
{
    WaitForFolderRows();
    return static_cast<int>(SendMessageW(lstFileList, LB_GETCOUNT, 0, 0));
}

void MainWindow::ResetProgress(int rows)
{
    progressMaximum = rows;
    SendMessageW(progressBar, PBM_SETRANGE32, 0, rows);
    progressValue = 0;
    SendMessageW(progressBar, PBM_SETPOS, 0, 0);
}

std::int16_t MainWindow::RunBuild(std::vector<std::string>& failedFiles)
{
    const std::vector<std::string> paths = filePaths;
    const std::string outputFile = EnginePath(TextOf(edtOutputPath));
    const std::unique_ptr<seal::LockedText> password = LockedTextOf(linePassword);
    return RunOnWorker([&] {
        return engine->BuildArchive(paths, outputFile, failedFiles, password->View(), hop.get());
    });
}

std::int16_t MainWindow::RunExtract()
{
    const std::string folder = EnginePath(TextOf(edtOutputPath));
    const std::unique_ptr<seal::LockedText> password = LockedTextOf(linePassword);
    return RunOnWorker([&] { return engine->ExtractArchive(folder, password->View(), hop.get()); });
}

void MainWindow::ListFailedFiles(const std::vector<std::string>& failedFiles)
{
    SendMessageW(lstFileList, LB_RESETCONTENT, 0, 0);
    widestRow = 0;
    for (const std::string& path : failedFiles)
        AddRow(RowPath(ShownText(path)));
}

// No further message; the window closes as Leave closes it, now that the run has ended.
void MainWindow::CloseAfterStop()
{
    DestroyWindow(window);
}

// The window stays alive meanwhile: it repaints, the bar and the title move, and the
// engine's messages appear in order on this thread; the wait cursor covers the window.
std::int16_t MainWindow::RunOnWorker(const std::function<std::int16_t()>& work)
{
    SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    DragAcceptFiles(window, FALSE);
    const std::int16_t status =
        hop->Run(work, [this](const MSG& message) { return DiscardedDuringRun(message); });
    if (!extractMode)
        DragAcceptFiles(window, TRUE);
    SetWindowTextW(window, ModeTitle().c_str());
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    return status;
}

// Input to the window and its children is discarded, not kept for later; what asks to
// end the program instead asks the run to stop: Escape, and Leave, whose clicks alone go
// through (closing comes as WM_CLOSE). The title bar still moves the window. Other
// windows, such as the run's message boxes, take input as usual.
bool MainWindow::DiscardedDuringRun(const MSG& message)
{
    if (message.hwnd != window && !IsChild(window, message.hwnd))
        return false;
    const UINT type = message.message;
    if (type == WM_KEYDOWN && message.wParam == VK_ESCAPE) {
        engine->RequestStop();
        return true;
    }
    if (type >= WM_KEYFIRST && type <= WM_KEYLAST)
        return true;
    if (type >= WM_MOUSEFIRST && type <= WM_MOUSELAST)
        return message.hwnd != btnLeave;
    return false;
}

void MainWindow::SetProgressMaximum(int maximum)
{
    progressValue = 0;
    progressMaximum = maximum;
    SendMessageW(progressBar, PBM_SETRANGE32, 0, maximum);
    // A value outside the new range empties the bar, as the Qt window's does.
    if (SendMessageW(progressBar, PBM_GETPOS, 0, 0) > maximum)
        SendMessageW(progressBar, PBM_SETPOS, 0, 0);
}

// Called on the window's thread, also for a run on a worker: the hop brings each step here.
// A value outside the bar's range is ignored.
void MainWindow::StepProgress()
{
    ++progressValue;
    if (progressValue <= progressMaximum)
        SendMessageW(progressBar, PBM_SETPOS, static_cast<WPARAM>(progressValue), 0);
}

void MainWindow::SetByteTotal(std::uint64_t total)
{
    byteTotal = total;
    bytesDone = 0;
    shownByteShare = -1;
    ShowByteShare();
}

void MainWindow::AddBytesDone(std::uint64_t bytes)
{
    bytesDone += bytes;
    ShowByteShare();
}

// The share of bytes done in the title ("Compress 42%") while a run lasts.
void MainWindow::ShowByteShare()
{
    const std::optional<int> share = ByteShare(bytesDone, byteTotal);
    if (!share || *share == shownByteShare)
        return;
    shownByteShare = *share;
    SetWindowTextW(window, (ModeTitle() + L' ' + std::to_wstring(*share) + L'%').c_str());
}

// A new dialog for every press, modal over the window, gone when it closes.
void MainWindow::About()
{
    ShowAboutDialog(window, dpi);
}

}  // namespace winui
