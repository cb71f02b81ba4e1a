#include <QApplication>

#include "ui/cselfextractor.h"
#include "ui/toolkit_paths.h"

// No argument is interpreted. The loop ends when the window closes; its result is the
// exit status. The window goes before the application object.
int main(int argc, char** argv)
{
    PinToolkitToSystemPaths();
    QApplication application(argc, argv);
    int result = 0;
    {
        cselfextractor window;
        window.show();
        result = QApplication::exec();
    }
    return result;
}
