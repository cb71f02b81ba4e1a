#include "ui/toolkit_paths.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QStringList>

// The plugin folder comes from the compiled-in qt.conf, which pins it to the system's Qt;
// without this call the toolkit would also search the executable's own folder.
void PinToolkitToSystemPaths()
{
    QCoreApplication::setLibraryPaths(
        QStringList{QLibraryInfo::path(QLibraryInfo::PluginsPath)});
}
