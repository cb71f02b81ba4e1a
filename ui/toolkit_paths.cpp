// SPDX-License-Identifier: MIT
#include "ui/toolkit_paths.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QStringList>

#include "engine/platform/module_path.h"
#include "ui/local_8bit.h"

// The plugin folder comes from the compiled-in qt.conf, which pins it to the system's Qt.
//
// Setting the paths alone is not enough: when the application object is made, the toolkit
// adds the executable's own folder again and then replays only the removals of paths it
// knew when they were set. So the paths are first worked out with the environment naming
// the executable's folder (and whatever it named already), then set to the system's folder
// alone, which removes all the others for good; the environment is put back as it was.
void PinToolkitToSystemPaths()
{
    const char* const variable = "QT_PLUGIN_PATH";
    const bool wasSet = qEnvironmentVariableIsSet(variable);
    const QByteArray before = qgetenv(variable);

    const QString ownFolder = QFileInfo(FromLocal8Bit(RunningExecutablePath())).absolutePath();
    QByteArray known = before;
    if (!known.isEmpty())
        known += QDir::listSeparator().toLatin1();
    known += QFile::encodeName(ownFolder);
    qputenv(variable, known);
    QCoreApplication::libraryPaths();
    QCoreApplication::setLibraryPaths(
        QStringList{QDir(QLibraryInfo::path(QLibraryInfo::PluginsPath)).canonicalPath()});

    if (wasSet)
        qputenv(variable, before);
    else
        qunsetenv(variable);
}
