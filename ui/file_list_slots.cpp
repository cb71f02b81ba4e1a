// SPDX-License-Identifier: MIT
// The slots that gather a run's inputs: the chosen files and folders, and the output path.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>

#include "engine/archive_engine.h"
#include "ui/cselfextractor.h"
#include "ui/file_dialogs.h"
#include "window_rules/folder_files.h"
#include "ui/local_8bit.h"
#include "ui/archivable_paths.h"
#include "ui/window_texts.h"
#include "window_rules/file_list_rule.h"

// Every chosen path is kept, even one that will not be archived: the writer reports the
// files it cannot read, and the command lists them after the run. Rows show what will be
// archived, with the size in whole KiB; an empty file is archived and has its row.
bool cselfextractor::AddFiles()
{
    AddChosenFiles(dialogs.OpenFileNames(this));
    return true;
}

void cselfextractor::AddChosenFiles(const QStringList& chosen)
{
    for (const QString& path : chosen) {
        filePaths.push_back(ToLocal8Bit(path));
        waitingPaths.push_back(path);
    }
    ListWaitingPaths();
}

void cselfextractor::ListWaitingPaths()
{
    while (!folderWalk && !waitingPaths.empty()) {
        const QString path = waitingPaths.front();
        waitingPaths.pop_front();
        const ListedPath listing = ListingOf(ToLocal8Bit(path));
        if (listing.kind == ListedPath::Kind::Unexaminable) {
            lstFileList->addItem(path);
        } else if (listing.kind == ListedPath::Kind::Folder) {
            folderWalk = std::make_unique<FolderFiles>(ToLocal8Bit(path));
            walkedFolder = path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
            folderRowTimer->start(0);
        } else {
            lstFileList->addItem(window_texts::FileRow(path, listing.size));
        }
    }
}

void cselfextractor::TakeFolderRows()
{
    // Rows a turn, and the time they may take: far below what makes a window feel stuck.
    constexpr std::size_t RowsPerTurn = 500;
    constexpr qint64 MillisecondsPerTurn = 20;
    // While the walk finds nothing, the timer waits this long between looks.
    constexpr int IdleLookInterval = 10;

    QElapsedTimer turn;
    turn.start();
    bool tookAny = false;
    while (folderWalk && turn.elapsed() < MillisecondsPerTurn) {
        const std::vector<FolderFiles::File> files = folderWalk->Take(RowsPerTurn);
        if (files.empty()) {
            if (!folderWalk->Finished())
                break;
            folderWalk.reset();
            ListWaitingPaths();
            continue;
        }
        tookAny = true;
        // Inserted at once: one row at a time costs the list a pass over all its rows.
        QStringList rows;
        rows.reserve(static_cast<qsizetype>(files.size()));
        for (const FolderFiles::File& file : files)
            rows << window_texts::FileRow(walkedFolder + FromLocal8Bit(file.path), file.size);
        lstFileList->addItems(rows);
        break;
    }
    if (!folderWalk)
        folderRowTimer->stop();
    else
        folderRowTimer->setInterval(tookAny ? 0 : IdleLookInterval);
}

void cselfextractor::WaitForFolderRows()
{
    while (folderWalk)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                        QEventLoop::WaitForMoreEvents);
}

void cselfextractor::AddNamedFiles(const QStringList& named)
{
    AddChosenFiles(ArchivablePathsAmong(named));
}

// The output field, the password and the progress bar keep their state.
void cselfextractor::ClearFileList()
{
    folderWalk.reset();
    waitingPaths.clear();
    folderRowTimer->stop();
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
