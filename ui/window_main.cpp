// SPDX-License-Identifier: MIT
#include <QApplication>
#include <QStringList>
#include <memory>
#include <string>
#include <vector>

#include "terminal/command_line.h"
#include "ui/cselfextractor.h"
#include "ui/local_8bit.h"
#include "ui/toolkit_paths.h"
#include "ui/toolkit_start.h"
#include "ui/window_part.h"

// The toolkit takes its own options, and bare files are added to the list as a drop adds
// them. The loop ends when the window closes; its result is the exit status. The window
// goes before the application object.
extern "C" __attribute__((visibility("default"))) int QuillpackWindowMain(
    int argc, char** argv, QuillpackWindowCannotStart cannotStart)
{
    const terminal::CommandLine line =
        terminal::ReadCommandLine(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
    PinToolkitToSystemPaths();
    const std::unique_ptr<QApplication> application = StartToolkit(argc, argv, [&] {
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            qunsetenv(name);
        return cannotStart();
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
