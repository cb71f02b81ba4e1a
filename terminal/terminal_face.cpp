// SPDX-License-Identifier: MIT
// The terminal face: makes, lists, tests and unpacks archives on the engine, with the
// password from a file or the terminal and progress on standard error. Its exit status
// comes from what the engine returns and from its per-entry reports, never from the
// messages' texts.
#include "terminal/terminal_face.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "engine/archive_engine.h"
#include "engine/platform/file_status.h"
#include "terminal/entry_list.h"
#include "terminal/exit_status.h"
#include "terminal/help_text.h"
#include "terminal/password_refusal.h"
#include "terminal/platform/folder_status.h"
#include "terminal/platform/password_input.h"
#include "terminal/platform/stop_signals.h"
#include "terminal/platform/window_display.h"
#include "terminal/stderr_presenter.h"
#include "terminal/terminal_progress.h"
#include "terminal/terminal_texts.h"

namespace terminal {
namespace {

using platform::PasswordRead;
using platform::StopSignals;

class SilentPresenter final : public MessagePresenter {
public:
    void Present(const std::string&, MessageKind) override {}
};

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

// Whether the running program carries an archive; a program that cannot read itself
// counts as plain (the run that needs the image says so).
bool RunningProgramIsArchive()
{
    SilentPresenter silent;
    ArchiveEngine engine(silent);
    return !engine.LoadFailed() && engine.ProbeIndex() == ArchiveEngine::Succeeded;
}

// The password from the file named, or asked on the terminal (twice when making an
// archive), checked against the window's rule. Nothing: it is in password. Otherwise the
// exit status to end with, the reason said.
std::optional<int> ObtainPassword(const CommandLine& line, StderrPresenter& presenter,
                                  const StopSignals& signals, bool confirm,
                                  std::string& password)
{
    std::string error;
    PasswordRead read = line.passwordFile
                            ? platform::ReadPasswordFile(*line.passwordFile, password, error)
                            : platform::AskPassword(texts::PasswordPrompt, password, error);
    if (read == PasswordRead::Read) {
        if (const std::optional<std::string> refusal = PasswordRefusal(password))
            return Refuse(presenter, *refusal, WrongUsage);
        if (confirm && !line.passwordFile) {
            std::string repeated;
            read = platform::AskPassword(texts::RepeatPasswordPrompt, repeated, error);
            if (read == PasswordRead::Read && repeated != password)
                return Refuse(presenter, texts::PasswordsDiffer, WrongUsage);
        }
    }
    // A signal may come after a read has ended: whatever the read gave, a caught signal
    // ends the run.
    if (signals.Caught() != 0)
        return signals.ExitStatus();
    if (read != PasswordRead::Read) {
        if (read == PasswordRead::NoTerminal)
            error = texts::NoTerminalForPassword;
        if (read == PasswordRead::TooLong)
            error = texts::PasswordTooLong(platform::PasswordLimit);
        if (line.passwordFile)
            error = texts::PasswordFileUnreadable(*line.passwordFile, error);
        return Refuse(presenter, error, WrongUsage);
    }
    return std::nullopt;
}

int MakeArchive(const CommandLine& line, StderrPresenter& presenter)
{
    const std::size_t messagesBefore = presenter.MessageCount();
    ArchiveEngine engine(presenter);
    if (engine.LoadFailed())
        return SayUnlessSaid(presenter, messagesBefore, texts::ProgramUnreadable, CouldNotWrite);
    if (engine.ProbeIndex() == ArchiveEngine::Succeeded)
        return Refuse(presenter, texts::ArchivesMadeByPlainProgram, WrongUsage);
    const std::string outputExists = texts::OutputExists(line.output);
    if (!line.overwrite && ::platform::SomethingAt(line.output))
        return Refuse(presenter, outputExists, CouldNotWrite);

    const StopSignals signals(engine);
    std::string password;
    if (const std::optional<int> status = ObtainPassword(line, presenter, signals, true, password))
        return *status;

    std::vector<std::string> failedFiles;
    std::int16_t status;
    {
        TerminalProgress progress(!line.quiet);
        presenter.SetProgress(&progress);
        progress.SetProgressMaximum(static_cast<int>(line.operands.size()));
        BuildOptions options;
        options.replaceExisting = line.overwrite;
        status = engine.BuildArchive(line.operands, line.output, failedFiles, password, &progress,
                                     options);
        presenter.SetProgress(nullptr);
    }
    if (status == ArchiveEngine::Stopped)
        return signals.ExitStatus();
    // Something came to the output path while the archive was made.
    if (status == ArchiveEngine::OutputExists)
        return Refuse(presenter, outputExists, CouldNotWrite);
    if (status != ArchiveEngine::Succeeded) {
        // The writer has said why when the output could not be created.
        if (status != ArchiveEngine::OutputNotCreated)
            presenter.Present(texts::ArchiveNotWrittenCompletely(line.output), MessageKind::Error);
        return CouldNotWrite;
    }
    for (const std::string& path : failedFiles)
        presenter.Present(texts::FileLeftOut(path), MessageKind::Error);
    return failedFiles.empty() ? Done : DoneWithProblems;
}

// The engine over the archive to read: the one named, read as data, or the running
// program. Null when there is none, with status set and the reason said.
std::unique_ptr<ArchiveEngine> OpenArchive(const CommandLine& line, StderrPresenter& presenter,
                                           int& status)
{
    const bool named = !line.operands.empty();
    const std::size_t messagesBefore = presenter.MessageCount();
    auto engine = named ? std::make_unique<ArchiveEngine>(presenter, line.operands.front())
                        : std::make_unique<ArchiveEngine>(presenter);
    if (engine->LoadFailed()) {
        status = SayUnlessSaid(presenter, messagesBefore,
                               texts::NotAnArchive(named ? line.operands.front()
                                                         : std::string(texts::ThisProgram)),
                               NotAnArchiveOrWrongPassword);
        return nullptr;
    }
    if (engine->ProbeIndex() == ArchiveEngine::Succeeded)
        return engine;
    status = named ? Refuse(presenter, texts::NotAnArchive(line.operands.front()),
                            NotAnArchiveOrWrongPassword)
                   : Refuse(presenter, texts::NoArchiveNamed(presenter.ProgramName()), WrongUsage);
    return nullptr;
}

int ListArchive(const CommandLine& line, StderrPresenter& presenter)
{
    int status = Done;
    const std::unique_ptr<ArchiveEngine> engine = OpenArchive(line, presenter, status);
    if (!engine)
        return status;
    std::vector<EntryInfo> entries;
    engine->ListEntries(entries);
    if (entries.empty())
        presenter.Present(texts::NoFilesInArchive, MessageKind::Information);
    std::fputs(EntryListText(entries).c_str(), stdout);
    bool damaged = false;
    for (const EntryInfo& entry : entries) {
        if (!entry.usable) {
            presenter.Present(texts::SizesDamaged(entry.name), MessageKind::Error);
            damaged = true;
        }
    }
    if (std::fflush(stdout) != 0)
        return Refuse(presenter, texts::ListNotWritten, CouldNotWrite);
    return damaged ? DoneWithProblems : Done;
}

// Test (nothing written) and Extract.
int InflateArchive(const CommandLine& line, StderrPresenter& presenter)
{
    const bool writeFiles = line.action == Action::Extract;
    if (writeFiles && !platform::FolderAt(line.extractTo))
        return Refuse(presenter, texts::FolderMissing(line.extractTo), WrongUsage);
    int status = Done;
    const std::unique_ptr<ArchiveEngine> engine = OpenArchive(line, presenter, status);
    if (!engine)
        return status;

    const StopSignals signals(*engine);
    std::string password;
    if (const std::optional<int> refused =
            ObtainPassword(line, presenter, signals, false, password))
        return *refused;

    ExtractOptions options;
    options.writeFiles = writeFiles;
    options.replaceExisting = line.overwrite;
    std::vector<EntryReport> reports;
    std::int16_t result;
    {
        TerminalProgress progress(!line.quiet);
        presenter.SetProgress(&progress);
        result = engine->ExtractArchive(writeFiles ? line.extractTo : std::string(), password,
                                        &progress, options, reports);
        presenter.SetProgress(nullptr);
    }
    if (result == ArchiveEngine::Stopped)
        return signals.ExitStatus();
    if (result != ArchiveEngine::Succeeded) {
        const FailedExtraction failed = ExtractionFailure(result);
        return failed.sayNotUnpacked ? Refuse(presenter, texts::ArchiveNotUnpacked, failed.status)
                                     : failed.status;
    }

    // Damaged entries and files that could not be written have been named by the
    // extractor; files kept are named here.
    status = Done;
    for (const EntryReport& report : reports) {
        switch (report.outcome) {
        case EntryOutcome::Extracted: break;
        case EntryOutcome::Damaged:
            status = std::max<int>(status, DoneWithProblems);
            break;
        case EntryOutcome::Skipped:
            presenter.Present(texts::KeptExisting(report.name, line.extractTo),
                              MessageKind::Error);
            status = std::max<int>(status, DoneWithProblems);
            break;
        case EntryOutcome::NotWritten: status = CouldNotWrite; break;
        }
    }
    return status;
}

}  // namespace

std::string ProgramName(const char* argument0)
{
    const std::string name = argument0 && *argument0 ? argument0 : "quillpack";
    const std::size_t slash = name.rfind('/');
    return slash == std::string::npos || slash + 1 == name.size() ? name : name.substr(slash + 1);
}

int RunInTerminal(const CommandLine& line, const std::string& programName)
{
    StderrPresenter presenter(programName);
    presenter.SetQuiet(line.quiet);
    switch (line.action) {
    case Action::Usage:
        return Refuse(presenter, texts::SeeHelp(line.usageError, programName), WrongUsage);
    case Action::Help:
        std::fputs(HelpText(programName, RunningProgramIsArchive()).c_str(), stdout);
        return std::fflush(stdout) == 0 ? Done : CouldNotWrite;
    case Action::Version:
        std::fputs(texts::VersionLine(Version).c_str(), stdout);
        return std::fflush(stdout) == 0 ? Done : CouldNotWrite;
    case Action::Make: return MakeArchive(line, presenter);
    case Action::List: return ListArchive(line, presenter);
    case Action::Test:
    case Action::Extract: return InflateArchive(line, presenter);
    case Action::Window: break;
    }
    return WrongUsage;
}

std::optional<int> RefuseWindow(const CommandLine& line, const std::string& programName)
{
    StderrPresenter presenter(programName);
    if (!line.displayChosen && !platform::DisplayForWindow())
        return Refuse(presenter, texts::NoDisplay(programName, RunningProgramIsArchive()),
                      WrongUsage);
    if (!line.operands.empty() && RunningProgramIsArchive())
        return Refuse(presenter, texts::ArchiveTakesNoFiles(programName), WrongUsage);
    return std::nullopt;
}

}  // namespace terminal
