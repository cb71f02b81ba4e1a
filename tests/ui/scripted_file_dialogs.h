// SPDX-License-Identifier: MIT
#pragma once

#include <QQueue>
#include <QString>
#include <QStringList>

#include "ui/file_dialogs.h"

// File dialogs that answer from queues the test fills beforehand, one answer per call,
// and count the calls. An empty queue answers as if the user had cancelled.
class ScriptedFileDialogs final : public FileDialogs {
public:
    QStringList OpenFileNames(QWidget* parent) override
    {
        ++openCalls;
        lastParent = parent;
        return openAnswers.isEmpty() ? QStringList() : openAnswers.dequeue();
    }

    QString SaveFileName(QWidget* parent) override
    {
        ++saveCalls;
        lastParent = parent;
        return saveAnswers.isEmpty() ? QString() : saveAnswers.dequeue();
    }

    QString ExistingDirectory(QWidget* parent) override
    {
        ++directoryCalls;
        lastParent = parent;
        return directoryAnswers.isEmpty() ? QString() : directoryAnswers.dequeue();
    }

    QQueue<QStringList> openAnswers;
    QQueue<QString> saveAnswers;
    QQueue<QString> directoryAnswers;

    int openCalls = 0;
    int saveCalls = 0;
    int directoryCalls = 0;
    // The parent handed to the latest dialog of any kind.
    QWidget* lastParent = nullptr;
};
