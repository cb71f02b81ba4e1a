// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Every text the terminal face shows but its help: the refusals of the command line, its
// messages on standard error, the prompts and the list's headings. A text with parts is a
// function of them. The engine's own messages and the window's password rule are not here.
namespace terminal::texts {

// Refusals of the command line; the face adds SeeHelp.
std::string OptionNeedsValue(std::string_view word);
std::string UnknownOption(std::string_view word);
std::string OptionTakesNoValue(std::string_view longWord);
std::string OptionGivenTwice(std::string_view longWord);
extern const char* const ChooseOneAction;
extern const char* const OptionsNeedAnAction;
extern const char* const OutputNeedsFiles;
extern const char* const OneArchiveOnly;
extern const char* const OverwriteNeedsOutput;
extern const char* const ListTakesNoPassword;
// A usage refusal with the way to the help.
std::string SeeHelp(const std::string& refusal, const std::string& programName);

// Passwords.
extern const char* const PasswordPrompt;
extern const char* const RepeatPasswordPrompt;
extern const char* const PasswordsDiffer;
extern const char* const NoTerminalForPassword;
std::string PasswordFileUnreadable(const std::string& path, const std::string& reason);
// The reason when the password's line is longer than limitBytes (a whole number of KiB).
std::string PasswordTooLong(std::size_t limitBytes);

// Making an archive.
extern const char* const ProgramUnreadable;
extern const char* const ArchivesMadeByPlainProgram;
std::string OutputExists(const std::string& output);
std::string ArchiveNotWrittenCompletely(const std::string& output);
std::string FileLeftOut(const std::string& path);

// Reading an archive.
std::string NotAnArchive(const std::string& archive);
// The archive's name in NotAnArchive when none was named.
extern const char* const ThisProgram;
std::string NoArchiveNamed(const std::string& programName);
extern const char* const NoFilesInArchive;
std::string SizesDamaged(const std::string& entry);
extern const char* const ListNotWritten;
std::string FolderMissing(const std::string& folder);
extern const char* const ArchiveNotUnpacked;
std::string KeptExisting(const std::string& entry, const std::string& folder);
// The heading of the list's last line.
extern const char* const ListTotal;

// Why the window does not open.
std::string NoDisplay(const std::string& programName, bool isArchive);
std::string ArchiveTakesNoFiles(const std::string& programName);

// What --version prints.
std::string VersionLine(const char* version);

// The kinds in "NAME: KIND: TEXT".
extern const char* const ErrorKind;
extern const char* const WarningKind;
extern const char* const InformationKind;

}  // namespace terminal::texts
