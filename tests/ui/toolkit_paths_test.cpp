// SPDX-License-Identifier: MIT
// Once the toolkit is pinned before the application object is made, it looks for plugins
// in the system's plugin folder only: not in the program's own folder, nor in a folder the
// environment names (which is left as it was); its paths come from the compiled-in qt.conf.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QSettings>
#include <QtTest>

#include "ui/toolkit_paths.h"

namespace {
QString environmentFolder;
}

class ToolkitPathsTest : public QObject {
    Q_OBJECT

private slots:
    void pluginsComeFromTheSystemFolderOnly();
    void compiledInConfigurationPinsThePaths();
};

void ToolkitPathsTest::pluginsComeFromTheSystemFolderOnly()
{
    const QString system = QDir(QLibraryInfo::path(QLibraryInfo::PluginsPath)).canonicalPath();
    QVERIFY(QDir(system + "/platforms").exists());
    QCOMPARE(QCoreApplication::libraryPaths(), QStringList{system});
    QVERIFY(!QCoreApplication::libraryPaths().contains(QCoreApplication::applicationDirPath()));
    QCOMPARE(qEnvironmentVariable("QT_PLUGIN_PATH"), environmentFolder);
}

void ToolkitPathsTest::compiledInConfigurationPinsThePaths()
{
    QVERIFY(QFile::exists(":/qt/etc/qt.conf"));
    QSettings configuration(":/qt/etc/qt.conf", QSettings::IniFormat);
    configuration.beginGroup("Paths");
    const QString prefix = configuration.value("Prefix").toString();
    QVERIFY(QDir::isAbsolutePath(prefix));
    QCOMPARE(QLibraryInfo::path(QLibraryInfo::PrefixPath), QDir::cleanPath(prefix));
    QCOMPARE(QLibraryInfo::path(QLibraryInfo::PluginsPath),
             QDir::cleanPath(prefix + "/" + configuration.value("Plugins").toString()));
}

// The pinning has to happen before the application object exists, as in the program.
int main(int argc, char** argv)
{
    environmentFolder = QDir::tempPath();
    qputenv("QT_PLUGIN_PATH", QFile::encodeName(environmentFolder));
    PinToolkitToSystemPaths();
    QApplication application(argc, argv);
    ToolkitPathsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "toolkit_paths_test.moc"
