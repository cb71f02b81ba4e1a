// SPDX-License-Identifier: MIT
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/private_memory.h"
#include "program/platform/window_part_loader.h"
#include "program/window_part.h"
#include "program/window_part_image.h"
#include "program/window_unavailable.h"
#include "terminal/command_line.h"
#include "terminal/exit_status.h"
#include "terminal/platform/file_size_limit.h"
#include "terminal/platform/stop_signals.h"
#include "terminal/terminal_face.h"

namespace {

// The command line and the name, kept for the toolkit's refusal to start the window: the
// program then ends as a start where the environment names no display (and no option does).
terminal::CommandLine commandLine;
terminal::ProgramNames programNames("quillpack");

int RefuseWithoutDisplay()
{
    terminal::CommandLine noDisplay = commandLine;
    noDisplay.displayChosen = false;
    return terminal::RefuseWindow(noDisplay, programNames).value_or(terminal::WrongUsage);
}

}  // namespace

// The arguments are read before anything of the window is loaded. Quillpack's own options
// run in the terminal and need no toolkit. Without them the window part, carried inside
// the program, is loaded and opens the window; where it cannot be loaded the terminal face
// says what is missing.
int main(int argc, char** argv)
{
    // Both faces: a file-size limit ends a run with its message and status.
    terminal::platform::FailWritesPastFileSizeLimit();
    commandLine =
        terminal::ReadCommandLine(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
    programNames = terminal::NamesOf(argc > 0 ? argv[0] : nullptr);
    if (commandLine.action != terminal::Action::Window) {
        const int status = terminal::RunInTerminal(commandLine, programNames);
        terminal::platform::EndByStoppingSignal(status);
        return status;
    }
    if (const std::optional<int> status = terminal::RefuseWindow(commandLine, programNames))
        return *status;

    // The window takes a password at any time it is up.
    KeepMemoryPrivate();
    const program::platform::LoadedWindowPart part =
        program::platform::LoadWindowPart(WindowPartImage(), WindowMainName);
    if (!part.entry)
        return program::WindowUnavailable(part, programNames);
    const auto windowMain = reinterpret_cast<QuillpackWindowMainFunction>(part.entry);
    std::vector<const char*> files;
    for (const std::string& file : commandLine.operands)
        files.push_back(file.c_str());
    return windowMain(argc, argv, static_cast<int>(files.size()), files.data(),
                      RefuseWithoutDisplay);
}
