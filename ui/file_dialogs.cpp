// SPDX-License-Identifier: MIT
#include "ui/file_dialogs.h"

#include <QFileDialog>

#include "window_rules/window_texts.h"

// Blocks until the dialog over parent closes; a cancel gives an empty list, so AddChosenFiles then
// adds no path.
QStringList SystemFileDialogs::OpenFileNames(QWidget* parent)
{
    return QFileDialog::getOpenFileNames(parent, QString::fromLatin1(window_texts::OpenFilesCaption),
                                         QString(), QString());
}

QString SystemFileDialogs::SaveFileName(QWidget* parent)
{
    // No options are passed, so the toolkit's default holds: it asks for confirmation when an
    // existing file is chosen.
    return QFileDialog::getSaveFileName(parent, QString::fromLatin1(window_texts::SaveFileCaption), QString(),
                                        QString());
}

QString SystemFileDialogs::ExistingDirectory(QWidget* parent)
{
    // With DontResolveSymlinks a chosen link comes back under its own path, not its target's.
    return QFileDialog::getExistingDirectory(parent, QString::fromLatin1(window_texts::ExtractionFolderCaption),
                                             QStringLiteral("/home"),
                                             QFileDialog::ShowDirsOnly |
                                                 QFileDialog::DontResolveSymlinks);
}
