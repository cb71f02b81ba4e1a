// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

// The texts of both windows, the Qt one and the Win32 one, by name: the endings of a run,
// the command's refusals, the messages about the files and the password, the file list's
// rows, the message boxes' titles and the output field's two captions, which the command
// also compares the field with. The engine's messages are its own. ASCII only, so that
// either face takes them as they are.
namespace window_texts {

inline constexpr const char* Done = "Done";
inline constexpr const char* Failed = "Failed";
inline constexpr const char* NoExtractionPath = "I cannot extract without a given path.";
inline constexpr const char* NoFileToArchive = "I don't have any file to archive.";
inline constexpr const char* NoArchivePath = "I cannot archive without a full file path.";
inline constexpr const char* SomeFilesLeftOut =
    "Done. Some file cannot be compressed. The are shown in the list.";

inline constexpr const char* PasswordNeeded =
    "Archive pasword is necessary. Please enter a password.";
inline std::string PasswordTooShort(int minimumLength)
{
    return "Minimum password length should be " + std::to_string(minimumLength) +
           " characters.";
}

// What follows the path in a row of the file list: its size in whole KiB.
inline std::string FileRowSize(std::uint64_t bytes)
{
    return " - " + std::to_string(bytes / 1024) + "(kb)";
}

// The message boxes' titles, by the message's kind.
inline constexpr const char* WarningTitle = "Warning";
inline constexpr const char* InformationTitle = "Information";
inline constexpr const char* ErrorTitle = "Error";

// The output field while nothing is chosen, in extract and in archive mode.
inline constexpr const char* NoFolderChosen = "Extract to folder...";
inline constexpr const char* NoFileChosen = "Save file as...";

// The window's title in each mode (while a run lasts, with the share of bytes done).
inline constexpr const char* ExtractTitle = "Extract";
inline constexpr const char* ArchiveTitle = "Compress";

// The captions of the widgets; the command button's and the password caption's by mode.
inline constexpr const char* ExtractCaption = "Extract";
inline constexpr const char* ArchiveCaption = "Archive";
inline constexpr const char* AddFilesCaption = "Add Files...";
inline constexpr const char* OutputPathCaption = "...";
inline constexpr const char* ClearCaption = "Clear List";
inline constexpr const char* LeaveCaption = "Leave";
inline constexpr const char* ExtractPasswordCaption = "Archive password";
inline constexpr const char* ArchivePasswordCaption = "Set archive password";

// The What's This texts, of the window and of its widgets.
inline constexpr const char* WindowHelp = "SelfExtracting Binary";
inline constexpr const char* FileListHelp = "A list of the files which will be compressed.";
inline constexpr const char* AddFilesHelp = "Add files to the list.";
inline constexpr const char* OutputFieldHelp = "The output path selected from the side button.";
inline constexpr const char* OutputPathHelp = "Select the output path/file";
inline constexpr const char* RunHelp = "Start archiving/extraction";
inline constexpr const char* ClearHelp = "Clear the list.";
inline constexpr const char* LeaveHelp = "I'm tired.";
inline constexpr const char* AboutHelp = "About application.";

// The captions of the file dialogs.
inline constexpr const char* OpenFilesCaption = "Select one or more files to open";
inline constexpr const char* SaveFileCaption = "Save as File Name...";
inline constexpr const char* ExtractionFolderCaption = "Select extraction folder";

// The About dialog's title and button.
inline constexpr const char* AboutTitle = "About";
inline constexpr const char* AboutOkCaption = "Ok";

}  // namespace window_texts
