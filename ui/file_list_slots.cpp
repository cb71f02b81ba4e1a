// SPDX-License-Identifier: MIT
// The slots that gather a run's inputs: the chosen files and the output path.
#include <QLineEdit>
#include <QListWidget>

#include "engine/archive_engine.h"
#include "engine/platform/file_status.h"
#include "ui/cselfextractor.h"
#include "ui/file_dialogs.h"
#include "ui/local_8bit.h"
#include "ui/regular_files.h"
#include "ui/window_texts.h"

// Every chosen path is kept, even one that will not be archived: the writer reports the
// files it cannot read or that hold nothing, and the command lists them after the run.
// Rows show what will be archived, with the size in whole KiB.
bool cselfextractor::AddFiles()
{
    AddChosenFiles(dialogs.OpenFileNames(this));
    return true;
}

void cselfextractor::AddChosenFiles(const QStringList& chosen)
{
    bool zeroByteFileSeen = false;
    for (const QString& path : chosen) {
        filePaths.push_back(ToLocal8Bit(path));
        const std::optional<std::uint64_t> size = platform::SizeAt(filePaths.back());
        if (!size) {
            // Gone or not examinable since the dialog: listed without a size, so that
            // the user sees it; the writer reports it as unreadable when it is archived.
            lstFileList->insertItem(lstFileList->count(), path);
            continue;
        }
        if (*size == 0) {
            zeroByteFileSeen = true;
            continue;
        }
        lstFileList->insertItem(
            lstFileList->count(),
            window_texts::FileRow(path, static_cast<qint64>(*size / 1024)));
    }
    if (zeroByteFileSeen)
        engine->ShowMessage(window_texts::ZeroByteFilesLeftOut, MessageKind::Information);
}

void cselfextractor::AddNamedFiles(const QStringList& named)
{
    AddChosenFiles(RegularFilesAmong(named));
}

// The output field, the password and the progress bar keep their state.
void cselfextractor::ClearFileList()
{
    lstFileList->clear();
    filePaths.clear();
}

// A folder to extract into, or the archive file to write; cancelling keeps the field.
// Neither existence nor writability is tested here.
void cselfextractor::SelectOutputPath()
{
    const QString chosen =
        extractMode ? dialogs.ExistingDirectory(this) : dialogs.SaveFileName(this);
    if (!chosen.isEmpty())
        edtOutputPath->setText(chosen);
}
