// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/run/run_result.h"

// Every text the terminal face shows but its help: the refusals of the command line, its
// messages on standard error, the prompts and the list's header and total. A text with
// parts is a function of them. The engine's own messages and the window's password rule
// are not here.
namespace terminal::texts {

// Refusals of the command line; the face adds SeeHelp.
std::string OptionNeedsValue(std::string_view word);
// meant: the option the word most likely stands for, or empty.
std::string UnknownOption(std::string_view word, std::string_view meant);
std::string OptionTakesNoValue(std::string_view longWord);
std::string OptionGivenTwice(std::string_view longWord);
extern const char* const ChooseOneAction;
extern const char* const OptionsNeedAnAction;
extern const char* const OutputNeedsFiles;
extern const char* const OverwriteNeedsOutput;
extern const char* const NoEncryptNeedsOutput;
extern const char* const WindowsNeedsOutput;
extern const char* const TabNeedsList;
extern const char* const NullNeedsList;
extern const char* const TabOrNull;
// A usage refusal with the way to the help.
std::string SeeHelp(const std::string& refusal, const std::string& programName);

// Passwords.
extern const char* const PasswordPrompt;
extern const char* const RepeatPasswordPrompt;
extern const char* const PasswordsDiffer;
extern const char* const NoTerminalForPassword;
std::string PasswordFileUnreadable(const std::string& path, const std::string& reason);
// bits: the file's permission bits in octal ("0644").
std::string PasswordFileReadableByOthers(const std::string& path, const std::string& bits);
extern const char* const NoPasswordTyped;
extern const char* const NoPasswordAccepted;
// The reason when the password's line is longer than limitBytes (a whole number of KiB).
std::string PasswordTooLong(std::size_t limitBytes);

// Standard input or output, where a file is named: the word for it, and its name in messages.
extern const char* const StandardStream;
extern const char* const StandardOutput;
extern const char* const StandardInput;
extern const char* const NoArchiveToTerminal;
extern const char* const NoArchiveFromTerminal;
extern const char* const PasswordAndArchiveFromStandardInput;
// folder: where the temporary file was to be made and why there ("/tmp (TMPDIR is not
// set)").
std::string StandardInputNotKept(const std::string& folder, const std::string& reason);
std::string StandardInputNotRead(const std::string& reason);

// Making an archive.
// reason: why, in the system's words, or empty.
std::string ProgramUnreadable(const std::string& reason);
extern const char* const ArchivesMadeByPlainProgram;
extern const char* const CannotEncryptHere;
// --windows: the archive for Windows is plain, and its program part must be the one built.
extern const char* const NoWindowsProgramInBuild;
std::string WindowsProgramMissing(const std::vector<std::string>& places);
std::string WindowsProgramNotOurs(const std::string& path);
std::string OutputExists(const std::string& output);
// reason: the system's, as strerror gives it ("No space left on device"), or empty.
std::string ArchiveNotCreated(const std::string& output, const std::string& reason);
std::string ArchiveNotWrittenCompletely(const std::string& output, const std::string& reason);
enum class LeftOutBecause {
    Missing, NotRegular, Unreadable, TabOrLineFeedInName, UnstorableName, WindowsCannotHoldName,
    LinkNotStored,
};
std::string FileLeftOut(const std::string& path, LeftOutBecause because);
// path is a different file from takenBy, which is stored under the same name.
std::string NameTakenLeftOut(const std::string& path, const std::string& takenBy);
// For Windows: path's stored name differs only in case from takenBy's, stored already.
std::string CaseTwinLeftOut(const std::string& path, const std::string& takenBy);

// Reading an archive.
std::string NotAnArchive(const std::string& archive);
// The engine's words for a file that does not open, and the system's reason.
std::string ArchiveUnreadable(const std::string& archive, const std::string& reason);
// The archive's name in NotAnArchive when none was named.
extern const char* const ThisProgram;
std::string NoArchiveNamed(const std::string& programName);
extern const char* const NoFilesInArchive;
std::string SizesDamaged(const std::string& entry);
std::string ListNotWritten(const std::string& reason);
// The list's last line for people: whether the archive is encrypted.
extern const char* const ListEncrypted;
extern const char* const ListNotEncrypted;
// A sealed index that does not open: the engine's own text, as -t and -d say it.
extern const char* const IncorrectPassword;
// An index that cannot be read, and a sealed archive in a build without encryption: the
// engine's own texts, as -t and -d say them.
extern const char* const NeedsNewerVersion;
extern const char* const IndexDamaged;
extern const char* const NoEncryptionHere;
// A sealed archive's key derivation that is refused before it is used: the engine's own
// texts, as -t and -d say them.
extern const char* const KeyDerivationTooCostly;
extern const char* const KeyDerivationTooWeak;
// -d DIR, where DIR did not exist: made, or not.
std::string FolderMade(const std::string& folder);
std::string FolderNotMade(const std::string& folder, const std::string& reason);
extern const char* const ArchiveNotUnpacked;
std::string KeptExisting(const std::string& entry, const std::string& folder);
// The names of the list's fields, in its header; in the form for scripts they are how a
// field is found, and stay as they are.
extern const char* const SizeField;
extern const char* const StoredField;
extern const char* const RatioField;
extern const char* const KindField;
extern const char* const BitsField;
extern const char* const TimeField;
extern const char* const TargetField;
extern const char* const NameField;
// The kinds of items in the list.
extern const char* const FileKind;
extern const char* const FolderKind;
extern const char* const LinkKind;
// The last line of the list for people: the number of entries, how many of them lack
// sizes, and the sums of the sizes known; ratio is "" when there is none.
std::string ListTotal(std::size_t entries, std::size_t withoutSizes, std::int64_t size,
                      std::int64_t storedSize, const std::string& ratio);
std::string EntryDamaged(const std::string& entry);
// A PATH of -l, -t or -d that names nothing in the archive.
std::string PathNotInArchive(const std::string& path);
std::string EntryNameTaken(const std::string& entry);
// On Windows: the entry is intact, but Windows cannot hold its name.
std::string EntryNameNotHeld(const std::string& entry);
// An entry whose path runs through a link (throughLink) or a file of the archive.
std::string EntryUnderItem(const std::string& entry, bool throughLink);
// An entry whose name the folder took for that of the earlier entry takenBy (empty: of
// a folder made for the archive).
std::string EntryNameCollides(const std::string& entry, const std::string& takenBy);
// A folder or link record of the archive that is not made, and why (reason: the system's,
// for NotMade).
std::string ItemNotMade(const std::string& item, bool isLink, ItemRefusal reason,
                        const std::string& systemReason);
std::string EntryNotWritten(const std::string& path, const std::string& reason);

// Why the window does not open.
std::string NoDisplay(const std::string& programName, bool isArchive);
std::string ArchiveTakesNoFiles(const std::string& programName);
// Where the window part cannot be loaded: what is missing (the loader's reason shortened
// to a library's name and version), how to install it, and how to go on in a terminal.
std::string MissingForWindow(const std::string& loaderError);
std::string WindowCannotLoad(const std::string& loaderError, const std::string& programName,
                             bool isArchive);
// Where the window part could not be put anywhere to load it from, or is damaged (reason
// says which): no library is missing.
std::string WindowCannotStart(const std::string& reason, const std::string& programName,
                              bool isArchive);
extern const char* const UnpackHereQuestion;
extern const char* const UnpackFolderPrompt;
// The offer's answers that are neither yes nor no, and an empty folder.
extern const char* const AnswerYesOrNo;
extern const char* const FolderNeeded;

// What --version prints.
std::string VersionLine(const char* version);

// The kinds in "NAME: KIND: TEXT".
extern const char* const ErrorKind;
extern const char* const WarningKind;
extern const char* const InformationKind;

}  // namespace terminal::texts
