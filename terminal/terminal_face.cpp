// SPDX-License-Identifier: MIT
// The terminal face: makes, lists, tests and unpacks archives on the engine, with the
// password from a file or the terminal and progress on standard error. Its exit status
// comes from what the engine returns and from its per-entry reports, never from the
// messages' texts.
#include "terminal/terminal_face.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/archive_engine.h"
#include "engine/format/path_selection.h"
#include "engine/format/archive_format.h"
#include "engine/platform/file_status.h"
#include "engine/platform/private_memory.h"
#include "engine/seal/locked_text.h"
#include "terminal/entry_list.h"
#include "terminal/exit_status.h"
#include "terminal/help_text.h"
#include "terminal/password_refusal.h"
#include "terminal/platform/archive_streams.h"
#include "terminal/platform/folder_status.h"
#include "terminal/platform/password_input.h"
#include "terminal/platform/standard_output.h"
#include "terminal/platform/stop_signals.h"
#include "terminal/platform/window_display.h"
#include "terminal/run_presenter.h"
#include "terminal/stderr_presenter.h"
#include "terminal/terminal_progress.h"
#include "terminal/terminal_texts.h"
#include "terminal/unpack_offer.h"
#include "terminal/windows_program.h"

namespace terminal {
namespace {

using platform::PasswordRead;
using platform::StopSignals;

class SilentPresenter final : public MessagePresenter {
public:
    void Present(const std::string&, MessageKind) override {}
};

// Puts text on standard output and closes it: the list, the help or the version counts
// as written only when every write and the close succeed.
bool PrintAndClose(const std::string& text)
{
    return platform::WriteStandardOutput(text) && platform::CloseStandardOutput();
}

int Refuse(StderrPresenter& presenter, const std::string& text, int status)
{
    presenter.Present(text, MessageKind::Error);
    return status;
}

// For a failure that the engine may have reported already (it says why a file did not
// open, not why an empty file or a folder holds no program): says text only when no
// message came since messagesBefore.
int SayUnlessSaid(StderrPresenter& presenter, std::size_t messagesBefore, const std::string& text,
                  int status)
{
    return presenter.MessageCount() == messagesBefore ? Refuse(presenter, text, status) : status;
}

// Says each text as an error.
void SayErrors(StderrPresenter& presenter, const std::vector<std::string>& texts)
{
    for (const std::string& text : texts)
        presenter.Present(text, MessageKind::Error);
}

// The words for why the writer left an input out (one that is no name taken).
texts::LeftOutBecause Because(LeftOutReason reason)
{
    switch (reason) {
    case LeftOutReason::Missing: return texts::LeftOutBecause::Missing;
    case LeftOutReason::NotRegular:
    case LeftOutReason::NotAFile: return texts::LeftOutBecause::NotRegular;
    case LeftOutReason::TabOrLineFeedInName: return texts::LeftOutBecause::TabOrLineFeedInName;
    case LeftOutReason::UnstorableName: return texts::LeftOutBecause::UnstorableName;
    case LeftOutReason::WindowsCannotHoldName: return texts::LeftOutBecause::WindowsCannotHoldName;
    case LeftOutReason::LinkNotStored: return texts::LeftOutBecause::LinkNotStored;
    case LeftOutReason::Unreadable:
    case LeftOutReason::NameTaken:
    case LeftOutReason::CaseTwin: break;
    }
    return texts::LeftOutBecause::Unreadable;
}

// The path an entry is written to in folder.
std::string PathIn(const std::string& folder, const std::string& entry)
{
    return !folder.empty() && folder.back() == '/' ? folder + entry : folder + "/" + entry;
}

// The tries a person gets at the prompt: a password the rule refuses, or two that differ,
// is asked again until this many have failed.
constexpr int PromptTries = 3;

// One try at the prompt (the password twice when confirm): Read with the password in
// password, or why not. refusal: the words for a password typed but not taken, which
// another try may mend.
PasswordRead AskOnce(bool confirm, seal::LockedText& password, std::string& error,
                     std::optional<std::string>& refusal)
{
    refusal.reset();
    PasswordRead read = platform::AskPassword(texts::PasswordPrompt, password, error);
    if (read != PasswordRead::Read)
        return read;
    refusal = PasswordRefusal(password.View());
    if (refusal || !confirm)
        return read;
    seal::LockedText repeated(platform::PasswordRoom);
    read = platform::AskPassword(texts::RepeatPasswordPrompt, repeated, error);
    if (read == PasswordRead::Read && repeated.View() != password.View())
        refusal = texts::PasswordsDiffer;
    return read;
}

// The password from the file named, or asked on the terminal (twice when making an
// archive), checked against the window's rule. Nothing: it is in password. Otherwise the
// exit status to end with, the reason said.
std::optional<int> ObtainPassword(const CommandLine& line, StderrPresenter& presenter,
                                  const StopSignals& signals, bool confirm,
                                  seal::LockedText& password)
{
    // From here to the end of the process a password is held, or was.
    ::KeepMemoryPrivate();
    std::string error;
    std::optional<std::string> refusal;
    PasswordRead read = PasswordRead::Read;
    if (line.passwordFile) {
        const std::string bits = platform::PasswordFileReadableByOthers(*line.passwordFile);
        if (!bits.empty())
            presenter.Present(texts::PasswordFileReadableByOthers(*line.passwordFile, bits),
                              MessageKind::Warning);
        read = platform::ReadPasswordFile(*line.passwordFile, password, error);
        if (read == PasswordRead::Read)
            refusal = PasswordRefusal(password.View());
    } else {
        for (int tries = 1;; ++tries) {
            read = AskOnce(confirm, password, error, refusal);
            if (read != PasswordRead::Read || !refusal || signals.Caught() != 0 ||
                tries == PromptTries)
                break;
            presenter.Present(*refusal, MessageKind::Error);
        }
        if (read == PasswordRead::Read && refusal) {
            presenter.Present(*refusal, MessageKind::Error);
            refusal = texts::NoPasswordAccepted;
        }
    }
    // A signal may come after a read has ended: whatever the read gave, a caught signal
    // ends the run.
    if (signals.Caught() != 0)
        return signals.ExitStatus();
    if (read == PasswordRead::Read && refusal)
        return Refuse(presenter, *refusal, WrongUsage);
    if (read != PasswordRead::Read) {
        if (read == PasswordRead::NoTerminal)
            error = texts::NoTerminalForPassword;
        if (read == PasswordRead::TooLong)
            error = texts::PasswordTooLong(platform::PasswordLimit);
        if (read == PasswordRead::EndOfInput)
            error = texts::NoPasswordTyped;
        if (line.passwordFile)
            error = texts::PasswordFileUnreadable(*line.passwordFile, error);
        return Refuse(presenter, error, WrongUsage);
    }
    return std::nullopt;
}

int MakeArchive(const CommandLine& line, StderrPresenter& presenter)
{
    const std::size_t messagesBefore = presenter.MessageCount();
    RunPresenter run(presenter);
    std::unique_ptr<ArchiveEngine> program;
    if (line.windows) {
        // An archive looks for no Windows program beside itself.
        if (RunningProgramIsArchive())
            return Refuse(presenter, texts::ArchivesMadeByPlainProgram, WrongUsage);
        std::string refusal;
        program = OpenWindowsProgram(run, refusal);
        if (!program)
            return Refuse(presenter, refusal, WrongUsage);
    } else {
        // The engine's words for its own file that does not open lack the reason: said
        // here with it.
        run.Hold();
        program = std::make_unique<ArchiveEngine>(run);
        run.Release();
    }
    ArchiveEngine& engine = *program;
    if (engine.LoadFailed())
        return SayUnlessSaid(presenter, messagesBefore,
                             texts::ProgramUnreadable(engine.LoadFailure()), CouldNotWrite);
    if (engine.ProbeIndex() == ArchiveEngine::Succeeded)
        return Refuse(presenter, texts::ArchivesMadeByPlainProgram, WrongUsage);
    if (!line.noEncrypt && !ArchiveEngine::CanEncrypt())
        return Refuse(presenter, texts::CannotEncryptHere, WrongUsage);
    const bool toStandardOutput = line.output == texts::StandardStream;
    if (toStandardOutput && platform::StandardOutputIsTerminal())
        return Refuse(presenter, texts::NoArchiveToTerminal, WrongUsage);
    const std::string output = toStandardOutput ? texts::StandardOutput : line.output;
    const std::string outputExists = texts::OutputExists(line.output);
    if (!line.overwrite && !toStandardOutput && ::platform::SomethingAt(line.output))
        return Refuse(presenter, outputExists, CouldNotWrite);

    const StopSignals signals(engine);
    seal::LockedText password(platform::PasswordRoom);
    if (const std::optional<int> status = ObtainPassword(line, presenter, signals, true, password))
        return *status;

    BuildResult result;
    std::vector<std::string> held;
    {
        TerminalProgress progress(!line.quiet);
        presenter.SetProgress(&progress);
        progress.SetProgressMaximum(static_cast<int>(line.operands.size()));
        BuildOptions options;
        options.replaceExisting = line.overwrite;
        options.encrypt = !line.noEncrypt;
        options.windowsNames = line.windows;
        run.Hold();
        result = engine.Build(line.operands, line.output, password.View(), &progress, options);
        held = run.Release();
        presenter.SetProgress(nullptr);
    }
    // The writer's own messages name files that did not open, which are named below with
    // the others left out, and the failures that end the run: the output that could not
    // be created (said here with the system's reason) and an index that does not fit.
    switch (result.status) {
    case BuildStatus::Written:
    case BuildStatus::ListEmpty: break;
    case BuildStatus::Stopped: return signals.ExitStatus();
    // Something came to the output path while the archive was made.
    case BuildStatus::OutputExists: return Refuse(presenter, outputExists, CouldNotWrite);
    case BuildStatus::OutputNotCreated:
        return Refuse(presenter, texts::ArchiveNotCreated(output, result.systemReason),
                      CouldNotWrite);
    default:
        SayErrors(presenter, held);
        return Refuse(presenter, texts::ArchiveNotWrittenCompletely(output, result.systemReason),
                      CouldNotWrite);
    }
    // Named in three groups: what the run could not store, then the names taken (each
    // with the input that has its name, or for Windows has it up to case), then what is no
    // file.
    const auto isNameTaken = [](const LeftOutInput& left) {
        return left.reason == LeftOutReason::NameTaken || left.reason == LeftOutReason::CaseTwin;
    };
    for (const LeftOutInput& left : result.leftOut)
        if (!isNameTaken(left) && left.reason != LeftOutReason::NotAFile)
            presenter.Present(texts::FileLeftOut(left.path, Because(left.reason)),
                              MessageKind::Warning);
    for (const LeftOutInput& left : result.leftOut)
        if (isNameTaken(left))
            presenter.Present(left.reason == LeftOutReason::NameTaken
                                  ? texts::NameTakenLeftOut(left.path, left.takenBy)
                                  : texts::CaseTwinLeftOut(left.path, left.takenBy),
                              MessageKind::Warning);
    for (const LeftOutInput& left : result.leftOut)
        if (left.reason == LeftOutReason::NotAFile)
            presenter.Present(texts::FileLeftOut(left.path, Because(left.reason)),
                              MessageKind::Warning);
    return result.leftOut.empty() ? Done : DoneWithProblems;
}

// What --list, -t and -d read: the archive named first (none: the running program) and
// the stored paths after it. An archive run by itself takes every word as a path.
struct ArchiveAndPaths {
    std::optional<std::string> archive;
    std::vector<std::string> paths;
};

ArchiveAndPaths ArchiveAndPathsOf(const CommandLine& line)
{
    if (line.operands.empty() || RunningProgramIsArchive())
        return {std::nullopt, line.operands};
    return {line.operands.front(),
            std::vector<std::string>(line.operands.begin() + 1, line.operands.end())};
}

// Names each path that matched nothing in the archive as an error: status 1 at least.
int SayUnmatched(StderrPresenter& presenter, const std::vector<std::string>& unmatched, int status)
{
    for (const std::string& path : unmatched)
        presenter.Present(texts::PathNotInArchive(path), MessageKind::Error);
    return unmatched.empty() ? status : std::max<int>(status, DoneWithProblems);
}

// The engine over the archive to read: the one named, read as data (standard input for
// "-", kept in a private temporary file for the engine to read by position), or the
// running program. Null when there is none, with status set and the reason said.
std::unique_ptr<ArchiveEngine> OpenArchive(const ArchiveAndPaths& asked, const ProgramNames& names,
                                           StderrPresenter& presenter, RunPresenter& run,
                                           int& status)
{
    const bool named = asked.archive.has_value();
    const bool fromStandardInput = named && *asked.archive == texts::StandardStream;
    const std::string archive = !named              ? std::string(texts::ThisProgram)
                                : fromStandardInput ? std::string(texts::StandardInput)
                                                    : *asked.archive;
    // The engine opens the file anew and keeps it; the spool may go once it has.
    platform::SpooledInput spooled;
    if (fromStandardInput) {
        std::string reason;
        std::string folder;
        if (platform::StandardInputIsTerminal()) {
            status = Refuse(presenter, texts::NoArchiveFromTerminal, WrongUsage);
            return nullptr;
        }
        if (!spooled.Spool(reason, folder)) {
            status = folder.empty()
                         ? Refuse(presenter, texts::StandardInputNotRead(reason), CouldNotWrite)
                         : Refuse(presenter, texts::StandardInputNotKept(folder, reason),
                                  CouldNotWrite);
            return nullptr;
        }
    }
    // The engine's words for a file that does not open lack the reason: said here with it.
    run.Hold();
    auto engine =
        !named ? std::make_unique<ArchiveEngine>(run)
               : std::make_unique<ArchiveEngine>(
                     run, fromStandardInput ? spooled.Path() : *asked.archive);
    run.Release();
    if (engine->LoadFailed()) {
        const std::string& reason = engine->LoadFailure();
        status = Refuse(presenter,
                        reason.empty() ? texts::NotAnArchive(archive)
                        : named        ? texts::ArchiveUnreadable(archive, reason)
                                       : texts::ProgramUnreadable(reason),
                        NotAnArchiveOrWrongPassword);
        return nullptr;
    }
    if (engine->ProbeIndex() == ArchiveEngine::Succeeded)
        return engine;
    status = named ? Refuse(presenter, texts::NotAnArchive(archive), NotAnArchiveOrWrongPassword)
                   : Refuse(presenter, texts::NoArchiveNamed(names.asRun), WrongUsage);
    return nullptr;
}

// A sealed archive in a build without encryption is refused before a password is asked,
// by every verb alike.
std::optional<int> RefuseSealedWithoutEncryption(const ArchiveEngine& engine,
                                                 StderrPresenter& presenter)
{
    if (engine.ProbedArchiveSealed() && !ArchiveEngine::CanEncrypt())
        return Refuse(presenter, texts::NoEncryptionHere, NotAnArchiveOrWrongPassword);
    return std::nullopt;
}

int ListArchive(const CommandLine& line, const ProgramNames& names, StderrPresenter& presenter)
{
    int status = Done;
    RunPresenter run(presenter);
    const ArchiveAndPaths asked = ArchiveAndPathsOf(line);
    const std::unique_ptr<ArchiveEngine> engine = OpenArchive(asked, names, presenter, run, status);
    if (!engine)
        return status;
    if (const std::optional<int> refused = RefuseSealedWithoutEncryption(*engine, presenter))
        return *refused;
    // A sealed archive's names are sealed too: only then is a password needed.
    const bool sealed = engine->ProbedArchiveSealed();
    ListResult listed;
    if (sealed) {
        const StopSignals signals(*engine);
        seal::LockedText password(platform::PasswordRoom);
        if (const std::optional<int> refused =
                ObtainPassword(line, presenter, signals, false, password))
            return *refused;
        listed = engine->List(password.View());
        if (listed.status == ListStatus::Stopped)
            return signals.ExitStatus();
    } else {
        listed = engine->List(std::string());
    }
    // The same archives are refused, with the same words and status, as -t and -d refuse
    // them. Only a sealed index's key derivation stops, and that is handled above.
    switch (listed.status) {
    case ListStatus::Listed:
    case ListStatus::Stopped: break;
    case ListStatus::WrongPassword:
        return Refuse(presenter, texts::IncorrectPassword, NotAnArchiveOrWrongPassword);
    case ListStatus::TooNew:
        return Refuse(presenter, texts::NeedsNewerVersion, NotAnArchiveOrWrongPassword);
    case ListStatus::NoEncryption:
        return Refuse(presenter, texts::NoEncryptionHere, NotAnArchiveOrWrongPassword);
    case ListStatus::NoArchive:
    case ListStatus::IndexDamaged:
        return Refuse(presenter, texts::IndexDamaged, NotAnArchiveOrWrongPassword);
    case ListStatus::KeyDerivationTooCostly:
        return Refuse(presenter, texts::KeyDerivationTooCostly, NotAnArchiveOrWrongPassword);
    case ListStatus::KeyDerivationTooWeak:
        return Refuse(presenter, texts::KeyDerivationTooWeak, NotAnArchiveOrWrongPassword);
    }
    if (listed.entries.empty())
        presenter.Present(texts::NoFilesInArchive, MessageKind::Information);
    // With paths, only the items they name are listed, and the total counts those.
    PathSelection selection(asked.paths);
    std::vector<EntryInfo> entries;
    for (EntryInfo& entry : listed.entries)
        if (selection.Selects(entry.name))
            entries.push_back(std::move(entry));
    const ListForm form = line.tab ? ListForm::Tabs : line.null ? ListForm::Nuls : ListForm::Columns;
    std::string text = EntryListText(entries, form);
    if (form == ListForm::Columns)
        text += sealed ? texts::ListEncrypted : texts::ListNotEncrypted;
    const bool written = PrintAndClose(text);
    bool damaged = false;
    for (const EntryInfo& entry : entries) {
        if (entry.kind == EntryInfo::Kind::File && !entry.usable) {
            presenter.Present(texts::SizesDamaged(entry.name), MessageKind::Warning);
            damaged = true;
        }
    }
    const int listStatus =
        SayUnmatched(presenter, selection.Unmatched(), damaged ? DoneWithProblems : Done);
    if (!written)
        return Refuse(presenter, texts::ListNotWritten(platform::StandardOutputFailure()),
                      CouldNotWrite);
    return listStatus;
}

// Test (nothing written) and Extract.
int InflateArchive(const CommandLine& line, const ProgramNames& names, StderrPresenter& presenter)
{
    const bool writeFiles = line.action == Action::Extract;
    int status = Done;
    RunPresenter run(presenter);
    const ArchiveAndPaths asked = ArchiveAndPathsOf(line);
    const std::unique_ptr<ArchiveEngine> engine = OpenArchive(asked, names, presenter, run, status);
    if (!engine)
        return status;
    if (const std::optional<int> refused = RefuseSealedWithoutEncryption(*engine, presenter))
        return *refused;

    const StopSignals signals(*engine);
    seal::LockedText password(platform::PasswordRoom);
    if (const std::optional<int> refused =
            ObtainPassword(line, presenter, signals, false, password))
        return *refused;
    // A folder to unpack into that is not there is made, as mkdir -p makes it, once the
    // archive and the password are in hand; a run that unpacks nothing (a wrong password,
    // a damaged index, a stop) takes it away again.
    std::vector<std::string> madeFolders;
    if (writeFiles && !platform::FolderAt(line.extractTo)) {
        std::string reason;
        if (!platform::MakeFolders(line.extractTo, madeFolders, reason)) {
            platform::RemoveEmptyFolders(madeFolders);
            return Refuse(presenter, texts::FolderNotMade(line.extractTo, reason), CouldNotWrite);
        }
        presenter.Present(texts::FolderMade(line.extractTo), MessageKind::Information);
    }

    ExtractOptions options;
    options.writeFiles = writeFiles;
    options.replaceExisting = line.overwrite;
    options.paths = asked.paths;
    ExtractResult result;
    std::vector<std::string> held;
    {
        TerminalProgress progress(!line.quiet);
        presenter.SetProgress(&progress);
        run.Hold();
        result = engine->Extract(writeFiles ? line.extractTo : std::string(), password.View(), &progress,
                                 options);
        held = run.Release();
        presenter.SetProgress(nullptr);
    }
    // The extractor's messages are a wrong password, memory that ran out, and entries that
    // could not be extracted, which are named below from the reports: the damaged ones as
    // warnings, the ones not written as errors with the system's reason.
    if (result.status != ExtractStatus::Done && result.status != ExtractStatus::NoEntries)
        platform::RemoveEmptyFolders(madeFolders);
    switch (result.status) {
    case ExtractStatus::Done:
    case ExtractStatus::NoEntries: break;
    case ExtractStatus::Stopped: return signals.ExitStatus();
    default: {
        SayErrors(presenter, held);
        const FailedExtraction failed = ExtractionFailure(result.status);
        return failed.sayNotUnpacked ? Refuse(presenter, texts::ArchiveNotUnpacked, failed.status)
                                     : failed.status;
    }
    }

    status = Done;
    // The stored path of what has the name of the entry at index (NameCollides): empty
    // for a folder made for the archive.
    auto heldByName = [&result](std::size_t index) {
        for (const HeldName& held : result.heldNames)
            if (held.entry == index && held.heldBy)
                return result.entries[*held.heldBy].name;
        return std::string();
    };
    for (std::size_t i = 0; i < result.entries.size(); ++i) {
        const EntryResult& report = result.entries[i];
        switch (report.outcome) {
        case EntryOutcome::Extracted:
        case EntryOutcome::NotAsked: break;
        case EntryOutcome::Damaged:
            presenter.Present(texts::EntryDamaged(report.name), MessageKind::Warning);
            status = std::max<int>(status, DoneWithProblems);
            break;
        case EntryOutcome::NameTaken:
            presenter.Present(texts::EntryNameTaken(report.name), MessageKind::Warning);
            status = std::max<int>(status, DoneWithProblems);
            break;
        case EntryOutcome::NameNotHeld:
            presenter.Present(texts::EntryNameNotHeld(report.name), MessageKind::Warning);
            status = std::max<int>(status, DoneWithProblems);
            break;
        case EntryOutcome::NameCollides:
            presenter.Present(texts::EntryNameCollides(report.name, heldByName(i)),
                              MessageKind::Warning);
            status = std::max<int>(status, DoneWithProblems);
            break;
        case EntryOutcome::UnderLink:
        case EntryOutcome::UnderFile:
            presenter.Present(
                texts::EntryUnderItem(report.name, report.outcome == EntryOutcome::UnderLink),
                MessageKind::Warning);
            status = std::max<int>(status, DoneWithProblems);
            break;
        case EntryOutcome::Skipped:
            presenter.Present(texts::KeptExisting(report.name, line.extractTo),
                              MessageKind::Warning);
            status = std::max<int>(status, DoneWithProblems);
            break;
        case EntryOutcome::NotWritten:
            presenter.Present(texts::EntryNotWritten(PathIn(line.extractTo, report.name),
                                                     report.systemReason),
                              MessageKind::Error);
            status = CouldNotWrite;
            break;
        }
    }
    // One the system refused to make is the disk's failure; any other, the archive's.
    for (const RefusedItem& item : result.refusedItems) {
        const bool onDisk = item.reason == ItemRefusal::NotMade;
        presenter.Present(texts::ItemNotMade(item.name, item.isLink, item.reason, item.systemReason),
                          onDisk ? MessageKind::Error : MessageKind::Warning);
        status = onDisk ? CouldNotWrite : std::max<int>(status, DoneWithProblems);
    }
    return SayUnmatched(presenter, result.pathsUnmatched, status);
}

}  // namespace

std::string ProgramName(const char* argument0)
{
    const std::string name = argument0 && *argument0 ? argument0 : "quillpack";
    const std::size_t slash = name.rfind('/');
    return slash == std::string::npos || slash + 1 == name.size() ? name : name.substr(slash + 1);
}

ProgramNames NamesOf(const char* argument0)
{
    return ProgramNames(ProgramName(argument0), argument0 && *argument0 ? argument0 : "quillpack");
}

bool RunningProgramIsArchive()
{
    SilentPresenter silent;
    ArchiveEngine engine(silent);
    return !engine.LoadFailed() && engine.ProbeIndex() == ArchiveEngine::Succeeded;
}

int RunInTerminal(const CommandLine& line, const ProgramNames& names)
{
    StderrPresenter presenter(names.shown);
    presenter.SetQuiet(line.quiet);
    switch (line.action) {
    case Action::Usage:
        return Refuse(presenter, texts::SeeHelp(line.usageError, names.asRun), WrongUsage);
    case Action::Help:
        return PrintAndClose(HelpText(names.shown, RunningProgramIsArchive())) ? Done
                                                                                : CouldNotWrite;
    case Action::Version:
        return PrintAndClose(texts::VersionLine(Version)) ? Done : CouldNotWrite;
    case Action::Make: return MakeArchive(line, presenter);
    case Action::List: return ListArchive(line, names, presenter);
    case Action::Test:
    case Action::Extract: return InflateArchive(line, names, presenter);
    case Action::Window: break;
    }
    return WrongUsage;
}

std::optional<int> RefuseWindow(const CommandLine& line, const ProgramNames& names)
{
    StderrPresenter presenter(names.shown);
    if (!line.displayChosen && !platform::DisplayForWindow()) {
        const bool isArchive = RunningProgramIsArchive();
        Refuse(presenter, texts::NoDisplay(names.asRun, isArchive), WrongUsage);
        return isArchive ? OfferToUnpackHere(names) : WrongUsage;
    }
    if (!line.operands.empty() && RunningProgramIsArchive())
        return Refuse(presenter, texts::ArchiveTakesNoFiles(names.asRun), WrongUsage);
    return std::nullopt;
}

}  // namespace terminal
