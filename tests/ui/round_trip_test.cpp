// The whole round trip through the real window: files chosen, output named, password
// typed and Archive pressed over the built program as self image; then a window over
// the produced archive, which must come up in extract mode and give the files back.
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>
#include <QtTest>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "tests/support/message_recorder.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/described_messages.h"
#include "tests/ui/scripted_file_dialogs.h"
#include "ui/cselfextractor.h"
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

// Several MiB that do not compress, followed by a run that does.
std::string LargeBinary()
{
    std::mt19937 generator(20240601);
    std::string bytes(3 * 1024 * 1024 + 12345, '\0');
    for (std::size_t i = 0; i < bytes.size() - 65536; ++i)
        bytes[i] = static_cast<char>(generator() & 0xff);
    return bytes;
}

std::vector<File> NonEmptyFiles()
{
    std::string text;
    for (int i = 0; i < 400; ++i)
        text += "line " + std::to_string(i) + " of a text that compresses well\n";
    return {{"notes.txt", text}, {NonAsciiName, "\xff\xfe Gr\xc3\xbc\xc3\x9f" "e\n"},
            {"large.bin", LargeBinary()}};
}

template <typename Widget>
Widget* Child(const QWidget& window, const char* name)
{
    auto* child = window.findChild<Widget*>(name);
    if (!child)
        qFatal("no child %s", name);
    return child;
}

void ShowActive(QWidget& window)
{
    window.show();
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window))
        qFatal("window did not become active");
}

// Types the text key by key; QTest::keyClicks takes only Latin-1 keys.
void Type(QWidget* widget, const QString& text)
{
    for (const QChar character : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(character),
                            Qt::NoModifier);
}

QStringList Rows(const QWidget& window)
{
    QStringList rows;
    auto* list = Child<QListWidget>(window, "lstFileList");
    for (int i = 0; i < list->count(); ++i)
        rows << list->item(i)->text();
    return rows;
}

// Chooses the files, names the output, types the password and presses Archive.
void Archive(cselfextractor& window, ScriptedFileDialogs& dialogs, const QStringList& files,
             const QString& output)
{
    ShowActive(window);
    dialogs.openAnswers.enqueue(files);
    QTest::mouseClick(Child<QToolButton>(window, "btnAddFiles"), Qt::LeftButton);
    dialogs.saveAnswers.enqueue(output);
    QTest::mouseClick(Child<QToolButton>(window, "btnOutputPath"), Qt::LeftButton);
    auto* password = Child<QLineEdit>(window, "linePassword");
    password->setFocus(Qt::MouseFocusReason);
    Type(password, Password);
    QCOMPARE(password->text(), Password);
    QTest::mouseClick(Child<QToolButton>(window, "btnArchive"), Qt::LeftButton);
}

// Chooses the folder, types the password and presses Extract.
void Extract(cselfextractor& window, ScriptedFileDialogs& dialogs, const QString& folder)
{
    ShowActive(window);
    dialogs.directoryAnswers.enqueue(folder);
    QTest::mouseClick(Child<QToolButton>(window, "btnOutputPath"), Qt::LeftButton);
    auto* password = Child<QLineEdit>(window, "linePassword");
    password->setFocus(Qt::MouseFocusReason);
    Type(password, Password);
    QCOMPARE(password->text(), Password);
    QTest::mouseClick(Child<QToolButton>(window, "btnArchive"), Qt::LeftButton);
}

}  // namespace

class RoundTripTest : public QObject {
    Q_OBJECT

private slots:
    void filesComeBackByteForByte();
    void zeroByteFileIsReportedAndLeftOut();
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

    MessageRecorder archiveMessages;
    ScriptedFileDialogs archiveDialogs;
    cselfextractor archiver(QUILLPACK_EXECUTABLE, archiveMessages, archiveDialogs);
    QVERIFY(!archiver.ExtractMode());
    QCOMPARE(archiver.windowTitle(), QString("Compress"));
    Archive(archiver, archiveDialogs, chosen, FromLocal8Bit(archive));
    QCOMPARE(DescribeMessages(archiveMessages.messages), QStringList{Done});
    QCOMPARE(Rows(archiver).size(), static_cast<int>(files.size()));

    // The archive runs like the program: it must carry execute permission.
    const auto permissions = std::filesystem::status(archive).permissions();
    QVERIFY((permissions & std::filesystem::perms::owner_exec) != std::filesystem::perms::none);

    const std::string folder = dir / FolderName;
    std::filesystem::create_directory(folder);
    MessageRecorder extractMessages;
    ScriptedFileDialogs extractDialogs;
    cselfextractor extractor(archive, extractMessages, extractDialogs);
    QVERIFY(extractor.ExtractMode());
    QCOMPARE(extractor.windowTitle(), QString("Extract"));
    Extract(extractor, extractDialogs, FromLocal8Bit(folder));
    QCOMPARE(DescribeMessages(extractMessages.messages), QStringList{Done});

    for (const File& file : files)
        QVERIFY2(ReadFile(folder + "/" + file.name) == file.bytes, file.name.c_str());
    QCOMPARE(static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder),
                                                    std::filesystem::directory_iterator())),
             files.size());
}

// The zero-byte file is named at choice, listed as failed after the run, and the
// archive is complete without it.
void RoundTripTest::zeroByteFileIsReportedAndLeftOut()
{
    TempDir dir;
    const File notes = NonEmptyFiles().front();
    WriteFile(dir / notes.name, notes.bytes);
    WriteFile(dir / "empty.txt", "");
    const std::string archive = dir / ArchiveName;

    MessageRecorder archiveMessages;
    ScriptedFileDialogs archiveDialogs;
    cselfextractor archiver(QUILLPACK_EXECUTABLE, archiveMessages, archiveDialogs);
    Archive(archiver, archiveDialogs,
            {FromLocal8Bit(dir / notes.name), FromLocal8Bit(dir / "empty.txt")},
            FromLocal8Bit(archive));
    const QStringList expected{
        DescribeMessage(MessageKind::Information, "Zero byte files will not be compressed."),
        DescribeMessage(MessageKind::Warning,
                        "Done. Some file cannot be compressed. The are shown in the list."),
        DescribeMessage(MessageKind::Information, "Failed")};
    QCOMPARE(DescribeMessages(archiveMessages.messages), expected);
    QCOMPARE(Rows(archiver), QStringList{FromLocal8Bit(dir / "empty.txt")});

    const std::string folder = dir / FolderName;
    std::filesystem::create_directory(folder);
    MessageRecorder extractMessages;
    ScriptedFileDialogs extractDialogs;
    cselfextractor extractor(archive, extractMessages, extractDialogs);
    QVERIFY(extractor.ExtractMode());
    Extract(extractor, extractDialogs, FromLocal8Bit(folder));
    QCOMPARE(DescribeMessages(extractMessages.messages), QStringList{Done});
    QVERIFY(ReadFile(folder + "/" + notes.name) == notes.bytes);
    QVERIFY(!std::filesystem::exists(folder + "/empty.txt"));
}

QTEST_MAIN(RoundTripTest)
#include "round_trip_test.moc"
