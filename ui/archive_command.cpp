// SPDX-License-Identifier: MIT
// The Archive/Extract command: validates the password and the output field, runs the
// engine on a worker thread under a wait cursor, lists the files that could not be
// archived, and ends every run with "Done" or "Failed", or, asked to stop, ends the program.
#include <QApplication>
#include <QByteArray>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QToolButton>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/archive_engine.h"
#include "engine/seal/wipe.h"
#include "ui/cselfextractor.h"
#include "ui/local_8bit.h"
#include "ui/password_rule.h"
#include "ui/run_input_guard.h"
#include "ui/window_texts.h"
#include "ui/worker_hop.h"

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

// The two endings of a run; the result is true exactly for "Failed".
bool EndWithDone(ArchiveEngine& engine)
{
    engine.ShowMessage(window_texts::Done, MessageKind::Information);
    return false;
}

bool EndWithFailed(ArchiveEngine& engine)
{
    engine.ShowMessage(window_texts::Failed, MessageKind::Information);
    return true;
}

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

// No further message; the window closes as Leave closes it, now that the run has ended.
bool cselfextractor::EndStopped()
{
    close();
    return true;
}

bool cselfextractor::ArchiveorExtractFiles()
{
    // Only one run at a time, however the slot is reached.
    if (hop->Running())
        return true;

    // The password is checked before the mode is looked at; both refusals send the
    // user back to the password field. The copies made here are zeroed once used (the
    // field's own text, which password shares, is the field's and is not reached).
    const QString password = linePassword->text();
    QByteArray passwordUtf8 = password.toUtf8();
    const std::optional<PasswordProblem> problem = RefusedPassword(
        std::string_view(passwordUtf8.constData(), static_cast<std::size_t>(passwordUtf8.size())),
        MinPasswordLength);
    seal::Wipe(passwordUtf8.data(), static_cast<std::size_t>(passwordUtf8.size()));
    if (problem) {
        engine->ShowMessage(problem->text, problem->kind);
        linePassword->setFocus(Qt::OtherFocusReason);
        return EndWithFailed(*engine);
    }

    if (extractMode) {
        if (edtOutputPath->text() == QLatin1String(window_texts::NoFolderChosen)) {
            engine->ShowMessage(window_texts::NoExtractionPath, MessageKind::Information);
            return EndWithFailed(*engine);
        }
        const std::string folder = ToLocal8Bit(edtOutputPath->text());
        std::string password8 = ToLocal8Bit(password);
        const seal::WipedOnExit wipePassword(password8);
        const std::int16_t status =
            RunOnWorker([&] { return engine->ExtractArchive(folder, password8, hop.get()); });
        if (engine->StopRequested())
            return EndStopped();
        return status == ArchiveEngine::Succeeded ? EndWithDone(*engine) : EndWithFailed(*engine);
    }

    // Whether there is anything to archive, and how many steps the bar has, come from
    // the rows, once every folder's are listed; the writer gets every chosen path.
    WaitForFolderRows();
    const int rows = lstFileList->count();
    if (rows == 0) {
        engine->ShowMessage(window_texts::NoFileToArchive, MessageKind::Information);
        return EndWithDone(*engine);
    }
    progressBar->setMaximum(rows);
    progressValue = 0;
    progressBar->setValue(0);
    if (edtOutputPath->text() == QLatin1String(window_texts::NoFileChosen)) {
        engine->ShowMessage(window_texts::NoArchivePath, MessageKind::Information);
        return EndWithDone(*engine);
    }

    std::vector<std::string> failedFiles;
    const std::vector<std::string> paths = filePaths;
    const std::string outputFile = ToLocal8Bit(edtOutputPath->text());
    std::string password8 = ToLocal8Bit(password);
    const seal::WipedOnExit wipePassword(password8);
    const std::int16_t status = RunOnWorker([&] {
        return engine->BuildArchive(paths, outputFile, failedFiles, password8, hop.get());
    });
    if (engine->StopRequested())
        return EndStopped();
    // The archive was written without some files: they replace the rows, bare paths
    // without sizes, and the run counts as failed.
    if (status == ArchiveEngine::Succeeded && !failedFiles.empty()) {
        engine->ShowMessage(window_texts::SomeFilesLeftOut, MessageKind::Warning);
        lstFileList->clear();
        for (const std::string& path : failedFiles)
            lstFileList->addItem(FromLocal8Bit(path));
        return EndWithFailed(*engine);
    }
    return status == ArchiveEngine::Succeeded ? EndWithDone(*engine) : EndWithFailed(*engine);
}
