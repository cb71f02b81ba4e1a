// SPDX-License-Identifier: MIT
#include <QApplication>
#include <QStringList>
#include <memory>

#include "program/window_part.h"
#include "ui/cselfextractor.h"
#include "ui/local_8bit.h"
#include "ui/toolkit_paths.h"
#include "ui/toolkit_start.h"

// The toolkit takes its own options, and the bare files are added to the list as a drop
// adds them. The loop ends when the window closes; its result is the exit status. The
// window goes before the application object.
extern "C" __attribute__((visibility("default"))) int QuillpackWindowMain(
    int argc, char** argv, int fileCount, const char* const* files,
    QuillpackWindowCannotStart cannotStart)
{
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
        if (fileCount > 0) {
            QStringList named;
            for (int index = 0; index < fileCount; ++index)
                named.append(FromLocal8Bit(files[index]));
            window.AddNamedFiles(named);
        }
        result = QApplication::exec();
    }
    return result;
}
