// SPDX-License-Identifier: MIT
#include "ui/file_dialogs.h"

#include <QFileDialog>

QStringList SystemFileDialogs::OpenFileNames(QWidget* parent)
{
    return QFileDialog::getOpenFileNames(parent, QStringLiteral("Select one or more files to open"),
                                         QString(), QString());
}

QString SystemFileDialogs::SaveFileName(QWidget* parent)
{
    return QFileDialog::getSaveFileName(parent, QStringLiteral("Save as File Name..."), QString(),
                                        QString());
}

QString SystemFileDialogs::ExistingDirectory(QWidget* parent)
{
    return QFileDialog::getExistingDirectory(parent, QStringLiteral("Select extraction folder"),
                                             QStringLiteral("/home"),
                                             QFileDialog::ShowDirsOnly |
                                                 QFileDialog::DontResolveSymlinks);
}
