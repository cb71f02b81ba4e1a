// SPDX-License-Identifier: MIT
#include "program/window_unavailable.h"

#include "terminal/exit_status.h"
#include "terminal/platform/standard_error.h"
#include "terminal/platform/system_log.h"
#include "terminal/stderr_presenter.h"
#include "terminal/terminal_texts.h"
#include "terminal/unpack_offer.h"

namespace program {
namespace {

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

int WindowUnavailable(const platform::LoadedWindowPart& part, const terminal::ProgramNames& names)
{
    const bool isArchive = terminal::RunningProgramIsArchive();
    const std::string line = WhyNot(part, names.asRun, isArchive);
    terminal::StderrPresenter presenter(names.shown);
    presenter.Present(line, MessageKind::Error);
    if (!terminal::platform::StandardErrorIsTerminal())
        terminal::platform::LogError(names.shown, line);
    return isArchive ? terminal::OfferToUnpackHere(names) : terminal::WrongUsage;
}

}  // namespace program
