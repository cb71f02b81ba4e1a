// SPDX-License-Identifier: MIT
#include <QApplication>
#include <QStringList>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/cselfextractor.h"
#include "ui/local_8bit.h"
#include "terminal/command_line.h"
#include "terminal/exit_status.h"
#include "terminal/platform/file_size_limit.h"
#include "terminal/platform/stop_signals.h"
#include "terminal/terminal_face.h"
#include "ui/toolkit_paths.h"
#include "ui/toolkit_start.h"

// The arguments are read before the toolkit is started. Quillpack's own options run in the
// terminal and need no display. Without them the window opens: the toolkit takes its own
// options, and bare files are added to the list as a drop adds them. The loop ends when
// the window closes; its result is the exit status. The window goes before the
// application object.
int main(int argc, char** argv)
{
    // Both faces: a file-size limit ends a run with its message and status.
    terminal::platform::FailWritesPastFileSizeLimit();
    const terminal::CommandLine line =
        terminal::ReadCommandLine(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
    const std::string programName = terminal::ProgramName(argc > 0 ? argv[0] : nullptr);
    if (line.action != terminal::Action::Window) {
        const int status = terminal::RunInTerminal(line, programName);
        terminal::platform::EndByStoppingSignal(status);
        return status;
    }
    if (const std::optional<int> status = terminal::RefuseWindow(line, programName))
        return *status;

    PinToolkitToSystemPaths();
    // Where the toolkit cannot start the window, the program ends with the terminal's
    // refusal for a start where the environment names no display (and no option does).
    const std::unique_ptr<QApplication> application = StartToolkit(argc, argv, [&] {
        terminal::CommandLine noDisplay = line;
        noDisplay.displayChosen = false;
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            qunsetenv(name);
        return terminal::RefuseWindow(noDisplay, programName).value_or(terminal::WrongUsage);
    });
    int result = 0;
    {
        cselfextractor window;
        // Shown first, so that a message about the files stands over the window.
        window.show();
        if (!line.operands.empty()) {
            QStringList files;
            for (const std::string& file : line.operands)
                files.append(FromLocal8Bit(file));
            window.AddNamedFiles(files);
        }
        result = QApplication::exec();
    }
    return result;
}
