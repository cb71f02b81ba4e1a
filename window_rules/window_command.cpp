// SPDX-License-Identifier: MIT
#include "window_rules/window_command.h"

#include <optional>

#include "engine/archive_engine.h"
#include "window_rules/password_rule.h"
#include "window_rules/window_texts.h"

namespace {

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

bool EndWithStatus(ArchiveEngine& engine, std::int16_t status)
{
    return status == ArchiveEngine::Succeeded ? EndWithDone(engine) : EndWithFailed(engine);
}

}  // namespace

bool RunCommand(CommandWindow& window, ArchiveEngine& engine, bool extractMode,
                int minimumPasswordLength)
{
    // Both refusals of the password send the user back to its field.
    if (const std::optional<PasswordProblem> problem =
            RefusedPasswordOfLength(window.PasswordLength(), minimumPasswordLength)) {
        engine.ShowMessage(problem->text, problem->kind);
        window.FocusPassword();
        return EndWithFailed(engine);
    }

    if (extractMode) {
        if (!window.OutputChosen()) {
            engine.ShowMessage(window_texts::NoExtractionPath, MessageKind::Information);
            return EndWithFailed(engine);
        }
        const std::int16_t status = window.RunExtract();
        if (engine.StopRequested()) {
            window.CloseAfterStop();
            return true;
        }
        return EndWithStatus(engine, status);
    }

    // Whether there is anything to archive, and how many steps the bar has, come from
    // the rows; the writer gets every chosen path.
    const int rows = window.ListedRows();
    if (rows == 0) {
        engine.ShowMessage(window_texts::NoFileToArchive, MessageKind::Information);
        return EndWithDone(engine);
    }
    window.ResetProgress(rows);
    if (!window.OutputChosen()) {
        engine.ShowMessage(window_texts::NoArchivePath, MessageKind::Information);
        return EndWithDone(engine);
    }

    std::vector<std::string> failedFiles;
    const std::int16_t status = window.RunBuild(failedFiles);
    if (engine.StopRequested()) {
        window.CloseAfterStop();
        return true;
    }
    // The archive was written without some files: they replace the rows, bare paths
    // without sizes, and the run counts as failed.
    if (status == ArchiveEngine::Succeeded && !failedFiles.empty()) {
        engine.ShowMessage(window_texts::SomeFilesLeftOut, MessageKind::Warning);
        window.ListFailedFiles(failedFiles);
        return EndWithFailed(engine);
    }
    return EndWithStatus(engine, status);
}
