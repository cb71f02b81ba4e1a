// SPDX-License-Identifier: MIT
// The Archive/Extract command over this window: the shared command (window_rules) checks
// and reports; the window gives it its fields and runs the engine on a worker thread under
// a wait cursor.
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QToolButton>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/archive_engine.h"
#include "ui/cselfextractor.h"
#include "ui/local_8bit.h"
#include "ui/run_input_guard.h"
#include "ui/window_texts.h"
#include "ui/worker_hop.h"
#include "window_rules/window_command.h"

namespace {

// The wait cursor covers every window of the application while the engine works, and
// only then: messages the engine shows appear under it, the command's own do not.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace

// The window stays alive meanwhile: it repaints, the bar and the title move, and the
// engine's messages appear in order on this thread. The slot itself returns only after the
// run, so its callers see it as synchronous.
std::int16_t cselfextractor::RunOnWorker(const std::function<std::int16_t()>& work)
{
    const WaitCursor waitCursor;
    RunInputGuard guard(*this, *btnLeave, [this] { engine->RequestStop(); });
    const std::int16_t status = hop->Run(work);
    setWindowTitle(ModeTitle());
    return status;
}

bool cselfextractor::ArchiveorExtractFiles()
{
    // Only one run at a time, however the slot is reached.
    if (hop->Running())
        return true;
    return RunCommand(*this, *engine, extractMode, MinPasswordLength);
}

std::size_t cselfextractor::PasswordLength()
{
    return static_cast<std::size_t>(linePassword->text().length());
}

void cselfextractor::FocusPassword()
{
    linePassword->setFocus(Qt::OtherFocusReason);
}

bool cselfextractor::OutputChosen()
{
    return edtOutputPath->text() != QLatin1String(extractMode ? window_texts::NoFolderChosen
                                                              : window_texts::NoFileChosen);
}

int cselfextractor::ListedRows()
{
    WaitForFolderRows();
    return lstFileList->count();
}

void cselfextractor::ResetProgress(int rows)
{
    progressBar->setMaximum(rows);
    progressValue = 0;
    progressBar->setValue(0);
}

std::int16_t cselfextractor::RunBuild(std::vector<std::string>& failedFiles)
{
    const std::vector<std::string> paths = filePaths;
    const std::string outputFile = ToLocal8Bit(edtOutputPath->text());
    // The copy made here lies in locked memory and is zeroed once the run is done (the
    // field's own text is the field's and is not reached).
    const std::unique_ptr<seal::LockedText> password = ToLockedLocal8Bit(linePassword->text());
    return RunOnWorker([&] {
        return engine->BuildArchive(paths, outputFile, failedFiles, password->View(), hop.get());
    });
}

std::int16_t cselfextractor::RunExtract()
{
    const std::string folder = ToLocal8Bit(edtOutputPath->text());
    const std::unique_ptr<seal::LockedText> password = ToLockedLocal8Bit(linePassword->text());
    return RunOnWorker([&] { return engine->ExtractArchive(folder, password->View(), hop.get()); });
}

void cselfextractor::ListFailedFiles(const std::vector<std::string>& failedFiles)
{
    lstFileList->clear();
    for (const std::string& path : failedFiles)
        lstFileList->addItem(FromLocal8Bit(path));
}

// No further message; the window closes as Leave closes it, now that the run has ended.
void cselfextractor::CloseAfterStop()
{
    close();
}
