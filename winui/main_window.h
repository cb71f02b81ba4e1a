// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/message_presenter.h"
#include "engine/progress_window.h"
#include "window_rules/password_rule.h"
#include "window_rules/window_command.h"

class ArchiveEngine;
class FolderFiles;

namespace winui {

class FileDialogs;
class WindowHop;

// The main window of both modes, drawn by the system's controls: archive mode packs the
// listed files into a new self-extracting program; extract mode (the running file carries
// an archive) unpacks. The mode is decided once, in Create, by the engine's probe. Its
// client area is 421 x 301 at 96 dpi, scaled for the monitor's DPI; the eleven children
// keep the same places, texts, states, tab order and help texts as in the Qt window.
class MainWindow final : public ProgressWindow, private CommandWindow {
public:
    // Over the running executable (no path) or the given self image; the presenter and
    // dialogs are the caller's and outlive the window.
    MainWindow(MessagePresenter& presenter, FileDialogs& dialogs,
               const std::wstring* selfImagePath = nullptr);
    ~MainWindow();
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    // Makes the engine (whose messages may come first), then the window; shows it.
    bool Create(int show);
    HWND Handle() const { return window; }
    // Whether a message is the window's keyboard navigation (Tab, Escape, Enter).
    bool TakesDialogKey(MSG& message) const;

    // Adds files as Add Files adds the chosen ones; also for drops and the command line,
    // which pass only what IsArchivablePath takes.
    void AddChosenFiles(const std::vector<std::wstring>& chosen);
    void AddDroppedFiles(const std::vector<std::wstring>& dropped);

    void SetProgressMaximum(int maximum) override;
    void StepProgress() override;
    void SetByteTotal(std::uint64_t total) override;
    void AddBytesDone(std::uint64_t bytes) override;

    bool ExtractMode() const { return extractMode; }

private:
    // Brings a walked folder's rows into the list, a share a turn.
    static constexpr UINT_PTR FolderRowTimer = 1;

    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void CreateChildren();
    void Layout();
    void ApplyLook();
    void OnCommand(int control, int notification);
    std::wstring ModeTitle() const;
    void ShowByteShare();
    void RequestClose();

    // The slots of the Qt window.
    void AddFiles();
    void About();
    void ClearFileList();
    void ArchiveorExtractFiles();
    void SelectOutputPath();

    // The file list.
    void AddRow(const std::wstring& text);
    void ListWaitingPaths();
    void TakeFolderRows();
    void WaitForFolderRows();

    // Runs the engine's work on a worker thread while the window stays alive: input to it
    // is discarded, except Leave, Escape and closing, which ask the engine to stop.
    std::int16_t RunOnWorker(const std::function<std::int16_t()>& work);
    bool DiscardedDuringRun(const MSG& message);

    std::size_t PasswordLength() override;
    void FocusPassword() override;
    bool OutputChosen() override;
    int ListedRows() override;
    void ResetProgress(int rows) override;
    std::int16_t RunBuild(std::vector<std::string>& failedFiles) override;
    std::int16_t RunExtract() override;
    void ListFailedFiles(const std::vector<std::string>& failedFiles) override;
    void CloseAfterStop() override;

    std::wstring TextOf(HWND control) const;
    int RowHeight() const;
    void DrawRow(const DRAWITEMSTRUCT& drawn);

    FileDialogs& dialogs;
    std::unique_ptr<WindowHop> hop;
    std::unique_ptr<ArchiveEngine> engine;
    bool extractMode = false;
    std::vector<std::string> filePaths;
    std::deque<std::wstring> waitingPaths;
    std::unique_ptr<FolderFiles> folderWalk;
    std::wstring walkedFolder;
    const int MinPasswordLength = MinimumPasswordLength;
    int progressValue = 0;
    int progressMaximum = 100;
    std::uint64_t byteTotal = 0;
    std::uint64_t bytesDone = 0;
    int shownByteShare = -1;
    int widestRow = 0;

    HWND window = nullptr;
    HWND lstFileList = nullptr;
    HWND btnAddFiles = nullptr;
    HWND edtOutputPath = nullptr;
    HWND btnOutputPath = nullptr;
    HWND btnArchive = nullptr;
    HWND btnClear = nullptr;
    HWND btnLeave = nullptr;
    HWND progressBar = nullptr;
    HWND linePassword = nullptr;
    HWND lblPassword = nullptr;
    HWND btnAbout = nullptr;
    // The child that had the keyboard focus when the window last lost the activation (to a
    // message box, the About dialog, a help popup): it gets the focus back, as a dialog's
    // control would, instead of the window itself.
    HWND focusedChild = nullptr;
    UINT dpi = 96;
    HFONT captionFont = nullptr;
    HFONT fallbackFont = nullptr;  // the list's rows, for what captionFont lacks
    std::vector<HICON> icons;
    // The About button's pictures: at rest, under the pointer.
    HICON aboutImages[2] = {};
};

}  // namespace winui
