// SPDX-License-Identifier: MIT
#include "program/window_unavailable.h"

#include <iostream>

#include "terminal/command_line.h"
#include "terminal/exit_status.h"
#include "terminal/platform/archive_streams.h"
#include "terminal/platform/standard_error.h"
#include "terminal/platform/system_log.h"
#include "terminal/stderr_presenter.h"
#include "terminal/terminal_face.h"
#include "terminal/terminal_texts.h"

namespace program {
namespace {

// One line read from standard input after the prompt on standard error; false at its end.
bool Ask(const char* prompt, std::string& answer)
{
    std::cerr << prompt << std::flush;
    return static_cast<bool>(std::getline(std::cin, answer));
}

// The line that says why, by the part's failure.
std::string WhyNot(const platform::LoadedWindowPart& part, const std::string& programName,
                   bool isArchive)
{
    namespace texts = terminal::texts;
    switch (part.failure) {
    case platform::WindowPartFailure::NotLoaded: break;
    case platform::WindowPartFailure::Damaged:
        return texts::WindowCannotStart(part.error, programName, isArchive);
    case platform::WindowPartFailure::NotPlaced:
        return texts::WindowCannotStart(
            "its part can be put neither in memory nor in a private file (" + part.error + ")",
            programName, isArchive);
    }
    return texts::WindowCannotLoad(part.error, programName, isArchive);
}

}  // namespace

int WindowUnavailable(const platform::LoadedWindowPart& part, const std::string& programName)
{
    namespace texts = terminal::texts;
    namespace platform = terminal::platform;
    const bool isArchive = terminal::RunningProgramIsArchive();
    const std::string line = WhyNot(part, programName, isArchive);
    terminal::StderrPresenter presenter(programName);
    presenter.Present(line, MessageKind::Error);
    const bool fromTerminal =
        platform::StandardInputIsTerminal() && platform::StandardErrorIsTerminal();
    if (!platform::StandardErrorIsTerminal())
        platform::LogError(programName, line);
    if (!isArchive || !fromTerminal)
        return terminal::WrongUsage;
    std::string answer;
    if (!Ask(texts::UnpackHereQuestion, answer) || (answer != "y" && answer != "yes"))
        return terminal::WrongUsage;
    terminal::CommandLine extract;
    extract.action = terminal::Action::Extract;
    if (!Ask(texts::UnpackFolderPrompt, extract.extractTo))
        return terminal::WrongUsage;
    return terminal::RunInTerminal(extract, programName);
}

}  // namespace program
