// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>
#include <QStringList>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/progress_window.h"
#include "window_rules/password_rule.h"
#include "window_rules/window_command.h"

class QIcon;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QToolButton;
class ArchiveEngine;
class FolderFiles;
class QTimer;
class FileDialogs;
class MessageBoxPresenter;
class MessagePresenter;
class SystemFileDialogs;
class WorkerHop;

// The main window of both modes. Archive mode packs the listed files into a new
// self-extracting program; extract mode (the running file carries an archive) unpacks.
// The mode is decided once, in the constructor, by the engine's probe.
class cselfextractor : public QDialog, public ProgressWindow, private CommandWindow {
    Q_OBJECT

public:
    // Over the running executable, with message boxes and the toolkit's file dialogs.
    explicit cselfextractor(QWidget* parent = nullptr);
    // Over the given self image, with the given presenter and dialogs.
    cselfextractor(const std::string& selfImagePath, MessagePresenter& presenter,
                   FileDialogs& dialogs, QWidget* parent = nullptr);
    ~cselfextractor() override;

    void SetProgressMaximum(int maximum) override;
    void StepProgress() override;
    // The share of bytes done, in the title ("Compress 42%") while a run lasts.
    void SetByteTotal(std::uint64_t total) override;
    void AddBytesDone(std::uint64_t bytes) override;

    // Adds files as Add Files adds the ones chosen in its dialog (rows and sizes); also
    // for files and folders dropped on the window. A folder is one path for the writer,
    // which walks it, and a row for each regular file under it; its rows come while the
    // window goes on (FolderFiles), after those of the paths before it and before those
    // of the paths after it.
    void AddChosenFiles(const QStringList& chosen);
    // Adds the files and folders named on the command line as a drop adds them: what is
    // neither (a missing path, a device, a FIFO) is left out without a message.
    void AddNamedFiles(const QStringList& named);
    // Returns once every folder added so far has all its rows; the window is repainted
    // meanwhile, but takes no input.
    void WaitForFolderRows();
    bool WalkingFolders() const { return folderWalk != nullptr; }

    bool ExtractMode() const { return extractMode; }
    const std::vector<std::string>& FilePaths() const { return filePaths; }
    int ProgressValue() const { return progressValue; }

protected:
    void changeEvent(QEvent* event) override;

protected slots:
    bool AddFiles();
    void About();
    void ClearFileList();
    bool ArchiveorExtractFiles();
    void SelectOutputPath();
    // Puts a share of the walked folder's rows into the list, each turn of the event
    // loop at most a few milliseconds, and goes on to the paths after the folder.
    void TakeFolderRows();

private:
    // The construction both constructors share; null path: the running executable.
    void Construct(const std::string* selfImagePath);
    void CreateWidgets();
    void SetModeTexts();
    void CreateAboutButton(QIcon& windowIconObject);
    void ConnectButtons();
    QString ModeTitle() const;
    void ShowByteShare();
    // Runs the engine's work on a worker thread while the window stays alive: input to it
    // is discarded, except Leave, Escape and closing, which ask the engine to stop.
    std::int16_t RunOnWorker(const std::function<std::int16_t()>& work);
    // What the shared command asks of the window.
    std::size_t PasswordLength() override;
    void FocusPassword() override;
    bool OutputChosen() override;
    int ListedRows() override;
    void ResetProgress(int rows) override;
    std::int16_t RunBuild(std::vector<std::string>& failedFiles) override;
    std::int16_t RunExtract() override;
    void ListFailedFiles(const std::vector<std::string>& failedFiles) override;
    void CloseAfterStop() override;
    // Lists the waiting paths up to the next folder, whose walk it starts.
    void ListWaitingPaths();

    QListWidget* lstFileList = nullptr;
    QToolButton* btnAddFiles = nullptr;
    QLineEdit* edtOutputPath = nullptr;
    QToolButton* btnOutputPath = nullptr;
    QToolButton* btnArchive = nullptr;
    QToolButton* btnClear = nullptr;
    QToolButton* btnLeave = nullptr;
    QProgressBar* progressBar = nullptr;
    QToolButton* btnAbout = nullptr;
    QLineEdit* linePassword = nullptr;
    QLabel* lblPassword = nullptr;
    std::unique_ptr<ArchiveEngine> engine;
    bool extractMode = false;
    std::vector<std::string> filePaths;
    // Paths added but not yet listed, behind the folder being walked.
    std::deque<QString> waitingPaths;
    std::unique_ptr<FolderFiles> folderWalk;
    QString walkedFolder;
    QTimer* folderRowTimer = nullptr;
    const int MinPasswordLength = MinimumPasswordLength;
    int progressValue = 0;
    std::uint64_t byteTotal = 0;
    std::uint64_t bytesDone = 0;
    int shownByteShare = -1;

    // Used only by the public default constructor, which owns its presenter and dialogs.
    std::unique_ptr<MessageBoxPresenter> ownedPresenter;
    std::unique_ptr<SystemFileDialogs> ownedDialogs;
    MessagePresenter& presenter;
    FileDialogs& dialogs;
    // The engine's presenter and, during a run, its progress window: the hop to this thread.
    std::unique_ptr<WorkerHop> hop;
};
