// SPDX-License-Identifier: MIT
// The whole round trip through the real window: files chosen, output named, password
// typed and Archive pressed over the built program as self image; then a window over
// the produced archive, which must come up in extract mode and give the files back.
#include <QLineEdit>
#include <QToolButton>
#include <QtTest>
#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <map>
#include <iterator>
#include <string>
#include <vector>

#include "engine/archive_engine.h"
#include "tests/support/message_recorder.h"
#include "tests/support/progress_recorder.h"
#include "tests/support/random_bytes.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/described_messages.h"
#include "tests/ui/opened_window.h"
#include "tests/ui/self_images.h"
#include "ui/local_8bit.h"

namespace {

const QString Done = DescribeMessage(MessageKind::Information, "Done");

// Typed into both windows; not ASCII, so both must turn it into the same bytes.
const QString Password = QString::fromUtf8("p\xc3\xa4ssw\xc3\xb6rter");

// A name that is not ASCII, with blanks and a dash outside Latin-1.
const std::string NonAsciiName = "Gr\xc3\xbc\xc3\x9f" "e \xe2\x80\x93 \xe6\x96\x87\xe4\xbb\xb6.txt";
// The archive and the folder are named outside ASCII too.
const std::string ArchiveName = "Archiv \xc3\xa9t\xc3\xa9.run";
const std::string FolderName = "d\xc3\xa9pli\xc3\xa9";

struct File {
    std::string name;
    std::string bytes;
};

std::vector<File> NonEmptyFiles()
{
    std::string text;
    for (int i = 0; i < 400; ++i)
        text += "line " + std::to_string(i) + " of a text that compresses well\n";
    // Several MiB that do not compress, followed by a run that does.
    const std::string large = RandomBytes(3 * 1024 * 1024 + 12345, 20240601) +
                              std::string(65536, '\0');
    return {{"notes.txt", text}, {NonAsciiName, "\xff\xfe Gr\xc3\xbc\xc3\x9f" "e\n"},
            {"large.bin", large}};
}

void Press(const OpenedWindow& opened, const char* button)
{
    QTest::mouseClick(opened.Child<QToolButton>(button), Qt::LeftButton);
}

// Shows the window, types the password key by key (QTest::keyClicks takes only Latin-1
// keys) into the focused field.
void ShowAndTypePassword(const OpenedWindow& opened)
{
    opened.window->show();
    opened.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(opened.window.get()));
    auto* password = opened.Child<QLineEdit>("linePassword");
    password->setFocus(Qt::MouseFocusReason);
    for (const QChar character : Password)
        QTest::sendKeyEvent(QTest::Click, password, Qt::Key_unknown, QString(character),
                            Qt::NoModifier);
    QCOMPARE(password->text(), Password);
}

// Types the password, chooses the files and the output, and presses Archive.
void Archive(OpenedWindow& opened, const QStringList& files, const QString& output)
{
    ShowAndTypePassword(opened);
    opened.dialogs.openAnswers.enqueue(files);
    Press(opened, "btnAddFiles");
    opened.dialogs.saveAnswers.enqueue(output);
    Press(opened, "btnOutputPath");
    Press(opened, "btnArchive");
}

// Types the password, chooses the folder and presses Extract.
void Extract(OpenedWindow& opened, const QString& folder)
{
    ShowAndTypePassword(opened);
    opened.dialogs.directoryAnswers.enqueue(folder);
    Press(opened, "btnOutputPath");
    Press(opened, "btnArchive");
}

}  // namespace

class RoundTripTest : public QObject {
    Q_OBJECT

private slots:
    void filesComeBackByteForByte();
    void zeroByteFileComesBack();
    void treeComesBackWhole();
    void encryptedArchiveUnpacksThroughTheWindow_data();
    void encryptedArchiveUnpacksThroughTheWindow();
};

void RoundTripTest::filesComeBackByteForByte()
{
    TempDir dir;
    const std::vector<File> files = NonEmptyFiles();
    QStringList chosen;
    for (const File& file : files) {
        WriteFile(dir / file.name, file.bytes);
        chosen << FromLocal8Bit(dir / file.name);
    }
    const std::string archive = dir / ArchiveName;

    OpenedWindow archiver(PlainProgramImage());
    QVERIFY(!archiver.window->ExtractMode());
    QCOMPARE(archiver.window->windowTitle(), QString("Compress"));
    Archive(archiver, chosen, FromLocal8Bit(archive));
    QCOMPARE(DescribeMessages(archiver.messages.messages), QStringList{Done});
    QCOMPARE(archiver.Rows().size(), static_cast<int>(files.size()));

    // The archive runs like the program: it must carry execute permission.
    const auto permissions = std::filesystem::status(archive).permissions();
    QVERIFY((permissions & std::filesystem::perms::owner_exec) != std::filesystem::perms::none);

    const std::string folder = dir / FolderName;
    std::filesystem::create_directory(folder);
    OpenedWindow extractor(archive);
    QVERIFY(extractor.window->ExtractMode());
    QCOMPARE(extractor.window->windowTitle(), QString("Extract"));
    Extract(extractor, FromLocal8Bit(folder));
    QCOMPARE(DescribeMessages(extractor.messages.messages), QStringList{Done});

    for (const File& file : files)
        QVERIFY2(ReadFile(folder + "/" + file.name) == file.bytes, file.name.c_str());
    QCOMPARE(static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder),
                                                    std::filesystem::directory_iterator())),
             files.size());
}

// A zero-byte file has its row, is archived and comes back empty.
void RoundTripTest::zeroByteFileComesBack()
{
    TempDir dir;
    const File notes = NonEmptyFiles().front();
    WriteFile(dir / notes.name, notes.bytes);
    WriteFile(dir / "empty.txt", "");
    const std::string archive = dir / ArchiveName;

    OpenedWindow archiver(PlainProgramImage());
    Archive(archiver, {FromLocal8Bit(dir / notes.name), FromLocal8Bit(dir / "empty.txt")},
            FromLocal8Bit(archive));
    QCOMPARE(DescribeMessages(archiver.messages.messages), QStringList{Done});
    QCOMPARE(archiver.Rows().size(), 2);
    QCOMPARE(archiver.Rows().back(), FromLocal8Bit(dir / "empty.txt") + " - 0(kb)");

    const std::string folder = dir / FolderName;
    std::filesystem::create_directory(folder);
    OpenedWindow extractor(archive);
    QVERIFY(extractor.window->ExtractMode());
    Extract(extractor, FromLocal8Bit(folder));
    QCOMPARE(DescribeMessages(extractor.messages.messages), QStringList{Done});
    QVERIFY(ReadFile(folder + "/" + notes.name) == notes.bytes);
    QVERIFY(std::filesystem::exists(folder + "/empty.txt"));
    QCOMPARE(std::filesystem::file_size(folder + "/empty.txt"), std::uintmax_t{0});
}

namespace {

namespace fs = std::filesystem;

// Every item under folder by its path inside it: its kind, bits and time, its bytes for a
// file, its target for a link (whose own bits and time are the system's).
std::map<std::string, std::string> TreeFacts(const fs::path& folder)
{
    std::map<std::string, std::string> facts;
    for (const fs::directory_entry& item : fs::recursive_directory_iterator(folder)) {
        const std::string path = fs::relative(item.path(), folder).string();
        struct stat info;
        if (lstat(item.path().c_str(), &info) != 0) {
            facts[path] = "cannot be looked at";
        } else if (S_ISLNK(info.st_mode)) {
            facts[path] = "link to " + fs::read_symlink(item.path()).string();
        } else {
            facts[path] = std::to_string(info.st_mode & 0777) + " " +
                          std::to_string(info.st_mtime) +
                          (S_ISDIR(info.st_mode) ? " folder" : " " + ReadFile(item.path().string()));
        }
    }
    return facts;
}

void SetTime(const fs::path& path, std::time_t seconds)
{
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    QCOMPARE(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

}  // namespace

// A folder named to the window has one row per file, is archived whole and comes back
// whole: sub-folders, an empty folder, an empty file, a link, bits and times.
void RoundTripTest::treeComesBackWhole()
{
    TempDir dir;
    const fs::path tree = dir.Path() / "photos";
    fs::create_directories(tree / "2024" / "summer");
    fs::create_directories(tree / "empty");
    WriteFile((tree / "2024" / "a.txt").string(), "a\n");
    WriteFile((tree / "2024" / "summer" / "b.bin").string(), NonEmptyFiles().back().bytes);
    WriteFile((tree / "2024" / "empty.txt").string(), "");
    WriteFile((tree / "run.sh").string(), "#!/bin/sh\n");
    fs::permissions(tree / "run.sh", fs::perms(0755));
    fs::permissions(tree / "2024" / "summer", fs::perms(0750));
    fs::create_symlink("2024/a.txt", tree / "latest");
    SetTime(tree / "2024" / "a.txt", -14182940);
    SetTime(tree / "run.sh", 4102444800);
    SetTime(tree / "2024" / "summer", 1000000000);
    SetTime(tree / "empty", 1000000000);
    const std::string archive = dir / ArchiveName;

    OpenedWindow archiver(PlainProgramImage());
    archiver.window->AddNamedFiles({FromLocal8Bit(tree.string())});
    ShowAndTypePassword(archiver);
    archiver.dialogs.saveAnswers.enqueue(FromLocal8Bit(archive));
    Press(archiver, "btnOutputPath");
    Press(archiver, "btnArchive");
    QCOMPARE(DescribeMessages(archiver.messages.messages), QStringList{Done});
    // One row per file; the link and the folders have none.
    QCOMPARE(archiver.Rows().size(), 4);

    const std::string folder = dir / FolderName;
    fs::create_directory(folder);
    OpenedWindow extractor(archive);
    QVERIFY(extractor.window->ExtractMode());
    const mode_t umaskBefore = umask(022);
    Extract(extractor, FromLocal8Bit(folder));
    umask(umaskBefore);
    QCOMPARE(DescribeMessages(extractor.messages.messages), QStringList{Done});
    QCOMPARE(TreeFacts(fs::path(folder) / "photos"), TreeFacts(tree));
}

// An archive made encrypted (as the terminal makes it) over the built program opens in the
// window's extract mode and unpacks with the same password field and the same messages; the
// window's own archives stay plain.
void RoundTripTest::encryptedArchiveUnpacksThroughTheWindow_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("unpacked");
    QTest::newRow("its password") << Password << QStringList{Done} << true;
    QTest::newRow("another password")
        << QString("wrong horse!")
        << QStringList{DescribeMessage(MessageKind::Error, "Incorrect password supplied."),
                       DescribeMessage(MessageKind::Information, "Failed")}
        << false;
}

void RoundTripTest::encryptedArchiveUnpacksThroughTheWindow()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, messages);
    QFETCH(bool, unpacked);
    TempDir dir;
    const std::vector<File> files = NonEmptyFiles();
    std::vector<std::string> list;
    for (const File& file : files) {
        WriteFile(dir / file.name, file.bytes);
        list.push_back(dir / file.name);
    }
    const std::string archive = dir / ArchiveName;
    MessageRecorder writerMessages;
    ProgressRecorder writerProgress;
    ArchiveEngine writer(writerMessages, PlainProgramImage());
    BuildOptions options;
    options.encrypt = true;
    std::vector<std::string> failed;
    QCOMPARE(writer.BuildArchive(list, archive, failed, Password.toUtf8().toStdString(),
                                 &writerProgress, options),
             std::int16_t{0});

    const std::string folder = dir / FolderName;
    std::filesystem::create_directory(folder);
    OpenedWindow extractor(archive);
    QVERIFY(extractor.window->ExtractMode());
    extractor.window->show();
    extractor.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(extractor.window.get()));
    auto* field = extractor.Child<QLineEdit>("linePassword");
    field->setFocus(Qt::MouseFocusReason);
    for (const QChar character : typed)
        QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(character),
                            Qt::NoModifier);
    extractor.dialogs.directoryAnswers.enqueue(FromLocal8Bit(folder));
    Press(extractor, "btnOutputPath");
    Press(extractor, "btnArchive");
    QCOMPARE(DescribeMessages(extractor.messages.messages), messages);
    for (const File& file : files)
        QCOMPARE(std::filesystem::exists(folder + "/" + file.name), unpacked);
    if (unpacked)
        for (const File& file : files)
            QVERIFY2(ReadFile(folder + "/" + file.name) == file.bytes, file.name.c_str());
}

QTEST_MAIN(RoundTripTest)
#include "round_trip_test.moc"
