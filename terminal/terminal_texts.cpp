// SPDX-License-Identifier: MIT
#include "terminal/terminal_texts.h"

namespace terminal::texts {

std::string OptionNeedsValue(std::string_view word)
{
    return "the option " + std::string(word) + " needs a value";
}

std::string UnknownOption(std::string_view word)
{
    return "unknown option " + std::string(word);
}

std::string OptionTakesNoValue(std::string_view longWord)
{
    return "the option " + std::string(longWord) + " takes no value";
}

std::string OptionGivenTwice(std::string_view longWord)
{
    return "the option " + std::string(longWord) + " is given twice";
}

const char* const ChooseOneAction = "choose one of --output, --list, --test and --extract-to";
const char* const OptionsNeedAnAction =
    "--overwrite, --password-file and --quiet go with one of --output, --list, --test and "
    "--extract-to";
const char* const OutputNeedsFiles = "--output needs at least one FILE to archive";
const char* const OneArchiveOnly = "name one ARCHIVE only, as the last argument";
const char* const OverwriteNeedsOutput = "--overwrite goes with --output or --extract-to";
const char* const ListTakesNoPassword =
    "--list asks for no password; --password-file does not go with it";

std::string SeeHelp(const std::string& refusal, const std::string& programName)
{
    return refusal + " (see " + programName + " --help)";
}

const char* const PasswordPrompt = "Password: ";
const char* const RepeatPasswordPrompt = "Repeat the password: ";
const char* const PasswordsDiffer = "the two passwords differ";
const char* const NoTerminalForPassword =
    "there is no terminal to ask for the password; give it with --password-file";

std::string PasswordFileUnreadable(const std::string& path, const std::string& reason)
{
    return "cannot read the password file " + path + ": " + reason;
}

std::string PasswordTooLong(std::size_t limitBytes)
{
    return "the password is longer than " + std::to_string(limitBytes / 1024) +
           " KiB, the most that is read";
}

const char* const ProgramUnreadable = "this program cannot read its own file";
const char* const ArchivesMadeByPlainProgram =
    "this program is an archive; archives are made by the plain quillpack program";

std::string OutputExists(const std::string& output)
{
    return output + " exists; give --overwrite to replace it";
}

std::string ArchiveNotWrittenCompletely(const std::string& output)
{
    return "the archive " + output + " could not be written completely";
}

std::string FileLeftOut(const std::string& path)
{
    return path + " was left out of the archive (empty, unreadable or not a regular file)";
}

std::string NotAnArchive(const std::string& archive)
{
    return archive + " is not a Quillpack archive";
}

const char* const ThisProgram = "this program";

std::string NoArchiveNamed(const std::string& programName)
{
    return SeeHelp("no ARCHIVE named, and this program carries none", programName);
}

const char* const NoFilesInArchive = "No files found in archive.";

std::string SizesDamaged(const std::string& entry)
{
    return entry + " -- its sizes in the index are damaged";
}

const char* const ListNotWritten = "the list could not be written to standard output";

std::string FolderMissing(const std::string& folder)
{
    return "the folder " + folder + " does not exist";
}

const char* const ArchiveNotUnpacked = "the archive could not be unpacked";

std::string KeptExisting(const std::string& entry, const std::string& folder)
{
    return entry + " exists in " + folder + "; kept it (give --overwrite to replace it)";
}

const char* const ListTotal = "total";

std::string NoDisplay(const std::string& programName, bool isArchive)
{
    return SeeHelp("there is no display for the window; to unpack in a terminal: " +
                       programName + " -d DIR" + (isArchive ? "" : " ARCHIVE"),
                   programName);
}

std::string ArchiveTakesNoFiles(const std::string& programName)
{
    return "this program is an archive and takes no FILE; to unpack in a terminal: " +
           programName + " -d DIR";
}

std::string VersionLine(const char* version)
{
    return std::string("quillpack ") + version + "\n";
}

const char* const ErrorKind = "error";
const char* const WarningKind = "warning";
const char* const InformationKind = "information";

}  // namespace terminal::texts
