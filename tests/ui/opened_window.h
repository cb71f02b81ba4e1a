// SPDX-License-Identifier: MIT
#pragma once

#include <QListWidget>
#include <QString>
#include <QStringList>
#include <memory>
#include <string>

#include "tests/support/message_recorder.h"
#include "tests/ui/scripted_file_dialogs.h"
#include "ui/cselfextractor.h"
#include "ui/local_8bit.h"

// A window over the given self image, with a recorder for its messages and scripted
// dialogs (which cancel unless told otherwise), and views of what it shows.
struct OpenedWindow {
    explicit OpenedWindow(const std::string& selfImage)
        : window(std::make_unique<cselfextractor>(selfImage, messages, dialogs))
    {
    }

    // The window's own child of that name.
    template <typename T>
    T* Child(const char* name) const
    {
        return window->findChild<T*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
    }

    // The texts of the file list's rows, in order.
    QStringList Rows() const
    {
        QStringList rows;
        const QListWidget* list = Child<QListWidget>("lstFileList");
        for (int row = 0; row < list->count(); ++row)
            rows << list->item(row)->text();
        return rows;
    }

    // The chosen paths the window keeps for the writer.
    QStringList Entries() const
    {
        QStringList entries;
        for (const std::string& path : window->FilePaths())
            entries << FromLocal8Bit(path);
        return entries;
    }

    MessageRecorder messages;
    ScriptedFileDialogs dialogs;
    std::unique_ptr<cselfextractor> window;
};
