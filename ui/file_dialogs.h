// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// The window's three file dialogs. The program uses the toolkit's static dialogs;
// tests hand the window a scripted provider instead.
class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // The files to add, in order; empty when cancelled.
    virtual QStringList OpenFileNames(QWidget* parent) = 0;
    // The archive to write; empty when cancelled.
    virtual QString SaveFileName(QWidget* parent) = 0;
    // The folder to extract into; empty when cancelled.
    virtual QString ExistingDirectory(QWidget* parent) = 0;
};

// The toolkit's static file dialogs with the program's captions, folders and options.
class SystemFileDialogs final : public FileDialogs {
public:
    QStringList OpenFileNames(QWidget* parent) override;
    QString SaveFileName(QWidget* parent) override;
    QString ExistingDirectory(QWidget* parent) override;
};
