// SPDX-License-Identifier: MIT
#include "terminal/terminal_texts.h"

#include "engine/run/engine_texts.h"

namespace terminal::texts {
namespace {

// Joins a message and the system's reason as "text: reason". With an empty reason the text comes
// back as it is, so no message ends in a dangling colon. Callers whose reason may be missing go
// through here instead of adding ": " themselves.
std::string WithReason(std::string text, const std::string& reason)
{
    return reason.empty() ? text : text + ": " + reason;
}

}  // namespace

std::string OptionNeedsValue(std::string_view word)
{
    // The view is copied into a std::string first because operator+ does not join a
    // std::string_view to a literal.
    return "the option " + std::string(word) + " needs a value";
}

// An empty meant says that there is no likely option to suggest. With "--lst" and "--list" the
// text is "unknown option --lst; did you mean --list?"; with nothing meant it ends after the word.
std::string UnknownOption(std::string_view word, std::string_view meant)
{
    std::string text = "unknown option " + std::string(word);
    if (!meant.empty())
        text += "; did you mean " + std::string(meant) + "?";
    return text;
}

std::string OptionTakesNoValue(std::string_view longWord)
{
    return "the option " + std::string(longWord) + " takes no value";
}

std::string OptionGivenTwice(std::string_view longWord)
{
    return "the option " + std::string(longWord) + " is given twice";
}

// These refusals are fragments without a full stop, so that SeeHelp can put its hint in
// parentheses after them.
const char* const ChooseOneAction = "choose one of --output, --list, --test and --extract-to";
const char* const OptionsNeedAnAction =
    "--overwrite, --password-file and --quiet go with one of --output, --list, --test and "
    "--extract-to";
const char* const OutputNeedsFiles = "--output needs at least one FILE to archive";
const char* const OverwriteNeedsOutput = "--overwrite goes with --output or --extract-to";
const char* const NoEncryptNeedsOutput = "--no-encrypt goes with --output";
const char* const WindowsNeedsOutput = "--windows goes with --output";
const char* const TabNeedsList = "--tab goes with --list";
const char* const NullNeedsList = "--null goes with --list";
const char* const TabOrNull = "choose one of --tab and --null";

// The refusal must come without a full stop of its own, since the hint follows it directly: "no
// ARCHIVE named, and this program carries none (see ./x.run --help)". The name is put in as given,
// so it has to be one the user can type again.
std::string SeeHelp(const std::string& refusal, const std::string& programName)
{
    return refusal + " (see " + programName + " --help)";
}

// Both prompts end in a space and no line feed, so that the cursor stays on the prompt's line.
const char* const PasswordPrompt = "Password: ";
const char* const RepeatPasswordPrompt = "Repeat the password: ";
const char* const PasswordsDiffer = "the two passwords differ";
const char* const NoTerminalForPassword =
    "there is no terminal to ask for the password; give it with --password-file";

// The reason is added without WithReason, so it must not be empty here.
std::string PasswordFileUnreadable(const std::string& path, const std::string& reason)
{
    return "cannot read the password file " + path + ": " + reason;
}

// The bits are text the caller has already formatted, for example "644". The path stands in the
// message twice, the second time inside a command to be typed.
std::string PasswordFileReadableByOthers(const std::string& path, const std::string& bits)
{
    return "the password file " + path + " can be read by others (mode " + bits +
           "); chmod 600 " + path + " keeps it to you";
}

const char* const NoPasswordTyped = "no password was typed: the input ended";
const char* const NoPasswordAccepted = "no password was accepted in three tries";

const char* const StandardStream = "-";
const char* const StandardOutput = "standard output";
const char* const StandardInput = "standard input";
const char* const NoArchiveToTerminal =
    "standard output is a terminal; send the archive to a file or a pipe, or name a file "
    "with -o";
const char* const NoArchiveFromTerminal =
    "standard input is a terminal; send the archive from a file or a pipe, or name it";
const char* const PasswordAndArchiveFromStandardInput =
    "standard input cannot give both the archive and the password; name a --password-file";

std::string StandardInputNotKept(const std::string& folder, const std::string& reason)
{
    return WithReason("standard input could not be kept in a temporary file in " + folder,
                      reason);
}

std::string StandardInputNotRead(const std::string& reason)
{
    return WithReason("standard input could not be read", reason);
}

// The limit is given in bytes and shown in whole KiB. The division rounds down, so only a multiple
// of 1024 is named exactly: 65536 gives "64 KiB", but 1500 would give "1 KiB".
std::string PasswordTooLong(std::size_t limitBytes)
{
    return "the password is longer than " + std::to_string(limitBytes / 1024) +
           " KiB, the most that is read";
}

std::string ProgramUnreadable(const std::string& reason)
{
    return WithReason("this program cannot read its own file", reason);
}
const char* const CannotEncryptHere =
    "this Quillpack cannot encrypt; --no-encrypt writes a plain archive (compressed only, "
    "readable without the password)";
const char* const NoWindowsProgramInBuild =
    "this Quillpack was built without the Windows program (it needs MinGW-w64); --windows "
    "cannot be used";

// Names every place that was searched, in the order given, so the list needs at least one entry
// for the sentence to be complete. Places "/a/w.exe" and "/b/w.exe" end it with "nothing at
// /a/w.exe or /b/w.exe".
std::string WindowsProgramMissing(const std::vector<std::string>& places)
{
    std::string looked;
    // The text gathered so far tells whether this is the first place: while it is empty no " or "
    // is put in front.
    for (const std::string& place : places)
        looked += (looked.empty() ? "" : " or ") + place;
    return "the Windows program is not installed: nothing at " + looked;
}

std::string WindowsProgramNotOurs(const std::string& path)
{
    return path + " is not the Windows program this Quillpack was built with (its SHA-256 "
                  "differs); it is not put in front of an archive";
}

const char* const ArchivesMadeByPlainProgram =
    "this program is an archive; archives are made by the plain quillpack program";

std::string OutputExists(const std::string& output)
{
    return output + " exists; give --overwrite to replace it";
}

std::string ArchiveNotCreated(const std::string& output, const std::string& reason)
{
    return WithReason("cannot create the archive " + output, reason);
}

// Differs from ArchiveNotCreated in how far the run came: there the output could not be created,
// here it could not be written to its end.
std::string ArchiveNotWrittenCompletely(const std::string& output, const std::string& reason)
{
    return WithReason("the archive " + output + " could not be written completely", reason);
}

std::string FileLeftOut(const std::string& path, LeftOutBecause because)
{
    // This starting value is the text for Unreadable, whose case below only breaks. It also serves
    // a value that no case names, so why is never null when it is joined to the path.
    const char* why = "it cannot be read";
    // There is no default case, which lets a compiler that checks enum switches warn when a new
    // LeftOutBecause value has no words here.
    switch (because) {
    case LeftOutBecause::Missing: why = "it does not exist"; break;
    case LeftOutBecause::NotRegular: why = "it is not a regular file"; break;
    case LeftOutBecause::Unreadable: break;
    case LeftOutBecause::TabOrLineFeedInName:
        why = "its name holds a tab or a line feed, which an archive cannot store";
        break;
    case LeftOutBecause::UnstorableName:
        why = "its name holds a control character or a backslash, or a part too long, which "
              "an archive does not store";
        break;
    case LeftOutBecause::WindowsCannotHoldName:
        why = "Windows cannot hold its name (a device name such as CON or NUL, a trailing dot "
              "or space, one of <>:\"|?*, a backslash or a control character)";
        break;
    case LeftOutBecause::LinkNotStored:
        why = "it is a link or a junction, which the Windows program does not store";
        break;
    }
    return path + " was left out of the archive: " + why;
}

// Why an intact entry, folder or link is not made on Windows.
const char* const WindowsCannotHoldIt =
    "Windows cannot hold its name (it is intact in the archive: a device name such as CON or "
    "NUL, a trailing dot or space, or one of <>:\"|?*)";

// For two inputs that would be stored under one and the same name; names that differ only in case
// go to CaseTwinLeftOut. Here takenBy is the input that keeps the name.
std::string NameTakenLeftOut(const std::string& path, const std::string& takenBy)
{
    return path + " was left out of the archive: " + takenBy + " is stored under its name";
}

// For pairs such as "Readme" and "README", which are two names in the archive but one file on
// Windows. The message says so because the user sees two different names.
std::string CaseTwinLeftOut(const std::string& path, const std::string& takenBy)
{
    return path + " was left out of the archive: " + takenBy +
           " is stored under a name that differs from its only in case, which Windows takes "
           "for the same";
}

std::string NotAnArchive(const std::string& archive)
{
    return archive + " is not a Quillpack archive";
}

// Reuses the engine's sentence and turns it into the first half of a longer one, which is why its
// end has to be cut before the reason is added.
std::string ArchiveUnreadable(const std::string& archive, const std::string& reason)
{
    std::string words = engine_text::CannotBeOpenedForReading(archive);
    // Relies on the engine's sentence being non-empty and ending in a one-byte full stop. With any
    // other ending the last byte of the wording would be lost, and pop_back on an empty string is
    // undefined.
    words.pop_back();  // its full stop
    return words + ": " + reason;
}

const char* const ThisProgram = "this program";

std::string NoArchiveNamed(const std::string& programName)
{
    return SeeHelp("no ARCHIVE named, and this program carries none", programName);
}

const char* const NoFilesInArchive = "No files found in archive.";
// Unlike the messages around them, these two lines carry their own line feed, so whoever prints
// them must not add another.
const char* const ListEncrypted =
    "Encrypted: yes (names, sizes and contents need the password)\n";
const char* const ListNotEncrypted =
    "Encrypted: no (compressed only: readable without the password)\n";
const char* const IncorrectPassword = "Incorrect password supplied.";
// The refusals of an archive are the engine's words, as both windows show them.
const char* const NeedsNewerVersion = engine_text::NeedsNewerVersion;
// These constants take over the engine's pointers, so a change of wording is made in the engine's
// texts and shows here by itself.
const char* const IndexDamaged = engine_text::IndexDamaged;
const char* const NoEncryptionHere = engine_text::NoEncryptionHere;
const char* const KeyDerivationTooCostly = engine_text::KeyDerivationTooCostly;
const char* const KeyDerivationTooWeak = engine_text::KeyDerivationTooWeak;

std::string SizesDamaged(const std::string& entry)
{
    return entry + " -- its sizes in the index are damaged";
}

std::string ListNotWritten(const std::string& reason)
{
    return WithReason("the list could not be written to standard output", reason);
}

std::string FolderMade(const std::string& folder)
{
    return "made the folder " + folder;
}

std::string FolderNotMade(const std::string& folder, const std::string& reason)
{
    return WithReason("cannot make the folder " + folder, reason);
}

const char* const ArchiveNotUnpacked = "the archive could not be unpacked";

std::string KeptExisting(const std::string& entry, const std::string& folder)
{
    return entry + " exists in " + folder + "; kept it (give --overwrite to replace it)";
}

const char* const SizeField = "size";
const char* const StoredField = "stored";
const char* const RatioField = "ratio";
const char* const KindField = "kind";
const char* const BitsField = "bits";
const char* const TimeField = "time";
const char* const TargetField = "target";
const char* const NameField = "name";
const char* const FileKind = "file";
const char* const FolderKind = "folder";
const char* const LinkKind = "link";

// Builds the closing line from parts that may be absent. Three entries, one without sizes, 2048
// bytes, 512 stored and ratio "25%" give "Total: 3 entries (1 with damaged sizes), 2048 bytes,
// stored in 512 bytes (25%)".
std::string ListTotal(std::size_t entries, std::size_t withoutSizes, std::int64_t size,
                      std::int64_t storedSize, const std::string& ratio)
{
    std::string line =
        "Total: " + std::to_string(entries) + (entries == 1 ? " entry" : " entries");
    // The note appears only when there is something to note.
    if (withoutSizes > 0)
        line += " (" + std::to_string(withoutSizes) + " with damaged sizes)";
    line += ", " + std::to_string(size) + " bytes, stored in " + std::to_string(storedSize) +
            " bytes";
    // An empty ratio means there is none to show, and the parentheses go with it.
    return ratio.empty() ? line : line + " (" + ratio + ")";
}

std::string EntryNameTaken(const std::string& entry)
{
    return entry + " -- not written: an earlier entry of the archive has its name";
}

std::string EntryNameNotHeld(const std::string& entry)
{
    // The shared constant brings its own parenthesis saying that the entry is intact in the
    // archive, so a refused name is not mistaken for damage.
    return entry + " -- not written: " + WindowsCannotHoldIt;
}

// throughLink picks the word for what stands in the way. For an archive that holds "a" as a file
// and also "a/b", the second is refused with "its path runs through a file of the archive".
std::string EntryUnderItem(const std::string& entry, bool throughLink)
{
    return entry + " -- not written: its path runs through a " +
           (throughLink ? "link" : "file") + " of the archive";
}

std::string EntryNameCollides(const std::string& entry, const std::string& takenBy)
{
    // An empty takenBy means that the name clashes with a folder of the archive, for which no
    // earlier entry can be named. Otherwise the entry that holds the name is given and said to be
    // kept.
    if (takenBy.empty())
        return entry + " -- not written: this folder takes its name for that of a folder "
                       "of the archive";
    return entry + " -- not written: this folder takes its name for that of " + takenBy +
           ", an earlier entry, which is kept";
}

// Words the refusal of a folder or a link. The systemReason is used for NotMade alone; for the
// other reasons the archive or the target folder explains the refusal, and it is ignored.
std::string ItemNotMade(const std::string& item, bool isLink, ItemRefusal reason,
                        const std::string& systemReason)
{
    std::string why;
    // As in FileLeftOut there is no default case, so a new ItemRefusal needs its words here;
    // without them why stays empty and the message ends after "not made: ".
    switch (reason) {
    case ItemRefusal::UnsafeName: why = "its name is not a safe relative path"; break;
    case ItemRefusal::NameTaken: why = "an earlier item of the archive has its name"; break;
    case ItemRefusal::UnderLink: why = "its path runs through a link of the archive"; break;
    case ItemRefusal::UnderFile: why = "its path runs through a file of the archive"; break;
    case ItemRefusal::NameNotHeld: why = WindowsCannotHoldIt; break;
    case ItemRefusal::NameCollides:
        why = "this folder takes its name for that of something of the archive";
        break;
    case ItemRefusal::Blocked: why = "something that is no folder is at its place or on its way"; break;
    case ItemRefusal::NotMade:
        // Returns at once because the system's reason may be empty: WithReason then drops the
        // colon, which the shared ending below always writes.
        return WithReason(item + " -- " + (isLink ? "link" : "folder") + " not made",
                          systemReason);
    case ItemRefusal::TargetHoldsNul: why = "its target holds a NUL byte"; break;
    }
    return item + " -- " + (isLink ? "link" : "folder") + " not made: " + why;
}

std::string EntryDamaged(const std::string& entry)
{
    return entry + " -- cannot be extracted: it is damaged in the archive";
}

std::string PathNotInArchive(const std::string& path)
{
    return path + " -- nothing of this path is in the archive (see --list for its names)";
}

std::string EntryNotWritten(const std::string& path, const std::string& reason)
{
    return WithReason("cannot write " + path, reason);
}

// An archive unpacks itself, so its hint is only "-d DIR". The plain program gets both commands,
// and its -d must name an ARCHIVE too.
std::string NoDisplay(const std::string& programName, bool isArchive)
{
    if (isArchive)
        return SeeHelp("there is no display for the window; to unpack in a terminal: " +
                           programName + " -d DIR",
                       programName);
    return SeeHelp("there is no display for the window; in a terminal, to make an archive: " +
                       programName + " -o ARCHIVE FILES..., to unpack one: " + programName +
                       " -d DIR ARCHIVE",
                   programName);
}

std::string ArchiveTakesNoFiles(const std::string& programName)
{
    return "this program is an archive and takes no FILE; to unpack in a terminal: " +
           programName + " -d DIR";
}

// Shortens the dynamic loader's error to the library and, where one is named, the version it
// lacks. "/usr/lib/libQt6Core.so.6: version `Qt_6.5' not found (required by ...)" becomes
// "libQt6Core.so.6 Qt_6.5", and "libQt6Widgets.so.6: cannot open shared object file: ..." becomes
// "libQt6Widgets.so.6".
std::string MissingForWindow(const std::string& loaderError)
{
    // "PATH: version `V' not found (required by ...)" and "NAME: cannot open shared object
    // file: ..." name the library first; the part's own path (/proc/self/fd/N) is no news.
    const std::size_t colon = loaderError.find(':');
    // Without a colon find gives npos, and substr then takes the whole text; the check below
    // catches that case.
    std::string library = loaderError.substr(0, colon);
    // Drops the folders. When there is no slash, rfind gives npos and adding 1 wraps to 0, so a
    // bare name is kept whole.
    library = library.substr(library.rfind('/') + 1);
    // An error of another shape is passed on in full, so that nothing the loader said is lost to a
    // wrong cut.
    if (colon == std::string::npos || library.find(".so") == std::string::npos)
        return "the window's libraries (" + loaderError + ")";
    // The loader opens the quotation with a backtick and closes it with an apostrophe, hence the
    // two different marks searched for.
    const std::string versionStart = "version `";
    const std::size_t version = loaderError.find(versionStart, colon);
    if (version == std::string::npos)
        return library;
    const std::size_t from = version + versionStart.size();
    // Takes what lies between the quotes. If the closing apostrophe is missing, npos minus from is
    // still more than what is left, and substr stops at the end of the text.
    return library + " " + loaderError.substr(from, loaderError.find('\'', from) - from);
}

namespace {

// The common ending of both window failures. It starts in lower case because it follows a
// semicolon, and ARCHIVE is left out when the program carries its own.
std::string InATerminal(const std::string& programName, bool isArchive)
{
    return "to unpack in a terminal: " + programName + " -d DIR" + (isArchive ? "" : " ARCHIVE") +
           " (see " + programName + " --help)";
}

}  // namespace

// Puts three things in one line: what is missing, the command that installs it, and the way to go
// on without a window. The loader's error goes in raw and is shortened here.
std::string WindowCannotLoad(const std::string& loaderError, const std::string& programName,
                             bool isArchive)
{
    return "the window cannot open without " + MissingForWindow(loaderError) +
           "; on Debian and Ubuntu: sudo apt install libqt6widgets6; " +
           InATerminal(programName, isArchive);
}

// For a failure that is not a missing library, so it gives the reason as it came and no install
// command.
std::string WindowCannotStart(const std::string& reason, const std::string& programName,
                              bool isArchive)
{
    return "the window cannot open: " + reason + "; " + InATerminal(programName, isArchive);
}

// The question and the folder prompt end in a space for the typed answer; the two texts after them
// are whole messages and do not.
const char* const UnpackHereQuestion = "Unpack here in the terminal instead? [y/N] ";
const char* const UnpackFolderPrompt = "Folder to unpack into: ";
const char* const AnswerYesOrNo = "answer y or n";
const char* const FolderNeeded = "name a folder to unpack into (it is made if it does not exist)";

// The version must not be null, since it is appended to a std::string. The line feed is part of
// the result.
std::string VersionLine(const char* version)
{
    return std::string("quillpack ") + version + "\n";
}

const char* const ErrorKind = "error";
const char* const WarningKind = "warning";
const char* const InformationKind = "information";

}  // namespace terminal::texts
