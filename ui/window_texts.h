// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QtGlobal>
#include <string>

// The window's own texts, by name: the endings of a run, the command's refusals, the
// messages about the files and the password, the file list's rows and the message boxes'
// titles. The engine's messages are its own. Widget captions and What's This texts stay
// with their widgets, translated with the class name as context, but for the output
// field's two captions, which the command also compares the field with.
namespace window_texts {

inline constexpr const char* Done = "Done";
inline constexpr const char* Failed = "Failed";
inline constexpr const char* NoExtractionPath = "I cannot extract without a given path.";
inline constexpr const char* NoFileToArchive = "I don't have any file to archive.";
inline constexpr const char* NoArchivePath = "I cannot archive without a full file path.";
inline constexpr const char* SomeFilesLeftOut =
    "Done. Some file cannot be compressed. The are shown in the list.";

// The password rule's two texts are in password_rule.h, which the terminal face reads too,
// without the toolkit.

// A row of the file list: the path and its size in whole KiB.
inline QString FileRow(const QString& path, qint64 kibibytes)
{
    return path + QLatin1String(" - ") + QString::number(kibibytes) + QLatin1String("(kb)");
}

// The message boxes' titles, by the message's kind.
inline constexpr const char* WarningTitle = "Warning";
inline constexpr const char* InformationTitle = "Information";
inline constexpr const char* ErrorTitle = "Error";

// The output field while nothing is chosen, in extract and in archive mode.
inline constexpr const char* NoFolderChosen =
    QT_TRANSLATE_NOOP("cselfextractor", "Extract to folder...");
inline constexpr const char* NoFileChosen = QT_TRANSLATE_NOOP("cselfextractor", "Save file as...");

}  // namespace window_texts
