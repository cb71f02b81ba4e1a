// SPDX-License-Identifier: MIT
// The Archive/Extract command over both modes: for every situation the messages in
// their order (text, kind, and whether the wait cursor covered them), the result, the
// focus, the rows, the progress bar and what the run leaves on disk.
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QStringList>
#include <QtTest>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/archive_engine.h"
#include "tests/support/message_recorder.h"
#include "tests/support/progress_recorder.h"
#include "tests/support/small_program.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/described_messages.h"
#include "tests/ui/scripted_file_dialogs.h"
#include "ui/cselfextractor.h"
#include "ui/local_8bit.h"

namespace {

// Records each message as the recorder does, and whether the wait cursor was up.
class CursorWatchingPresenter final : public MessagePresenter {
public:
    void Present(const std::string& text, MessageKind kind) override
    {
        recorder.Present(text, kind);
        const QCursor* cursor = QApplication::overrideCursor();
        underWaitCursor.push_back(cursor && cursor->shape() == Qt::WaitCursor);
    }
    void Clear()
    {
        recorder.messages.clear();
        underWaitCursor.clear();
    }
    // Each message as "Kind: text", marked when the wait cursor covered it.
    QStringList Shown() const
    {
        QStringList shown = DescribeMessages(recorder.messages);
        for (std::size_t i = 0; i < underWaitCursor.size(); ++i)
            if (underWaitCursor[i])
                shown[static_cast<qsizetype>(i)] += WaitCursorMark;
        return shown;
    }
    static constexpr const char* WaitCursorMark = " (under the wait cursor)";

    MessageRecorder recorder;
    std::vector<bool> underWaitCursor;
};

// A message of the command itself, shown with the normal cursor.
QString Own(MessageKind kind, const QString& text)
{
    return DescribeMessage(kind, text);
}

// A message of the engine, shown while it works.
QString FromEngine(MessageKind kind, const QString& text)
{
    return DescribeMessage(kind, text) + CursorWatchingPresenter::WaitCursorMark;
}

const QString Done = Own(MessageKind::Information, "Done");
const QString Failed = Own(MessageKind::Information, "Failed");
const QString PasswordMissing =
    Own(MessageKind::Information, "Archive pasword is necessary. Please enter a password.");
const QString PasswordShort =
    Own(MessageKind::Warning, "Minimum password length should be 8 characters.");
const QString SomeFilesFailed = Own(
    MessageKind::Warning, "Done. Some file cannot be compressed. The are shown in the list.");

// The password the archives of the extract-mode rows are made with.
const std::string ArchivePassword = "correct horse";

// Where the bar stands before every run, so that a reset and a run show.
constexpr int MaximumBefore = 10;
constexpr int StepsBefore = 3;

// The files every row can choose from, by name inside the row's folder.
const std::string TextFile = "a.txt";
const std::string BinaryFile = "b.bin";
const std::string ZeroByteFile = "vide-\xc3\xa9.txt";  // non-ASCII, as in the rows' texts
const std::string VanishingFile = "vanished.txt";      // removed after it was chosen
// Every chosen file whose name starts so is written before the choice and removed after it.
const std::string VanishingPrefix = "vanished";
// So many files of long names hold more than the index area does; each is written
// before the choice.
const std::string LongNamePrefix = std::string(200, 'n');
constexpr int TimesToOverfillIndex = 600;

std::string BinaryContent()
{
    std::string bytes;
    for (int i = 0; i < 5000; ++i)
        bytes += static_cast<char>((i * 7919) & 0xff);
    return bytes;
}

const QString TextFileName = QString::fromStdString(TextFile);
const QString BinaryFileName = QString::fromStdString(BinaryFile);
const QString ZeroByteFileName = QString::fromUtf8(ZeroByteFile.c_str());
const QString VanishingFileName = QString::fromStdString(VanishingFile);
QString LongNamedFileName(int i)
{
    return QString::fromStdString(LongNamePrefix + "-" + std::to_string(i) + ".txt");
}

}  // namespace

class ArchiveCommandTest : public QObject {
    Q_OBJECT

private slots:
    void outcomes_data();
    void outcomes();
};

void ArchiveCommandTest::outcomes_data()
{
    // selfImage: "plain" (no archive), "missing" (fails to load), "archive" (the text and
    //   binary files under ArchivePassword), "archive of nothing" (only a missing file),
    //   "archive of empty folders" (the folder e holding a/b and c).
    // files: chosen through the dialog (archive mode).
    // output: "placeholder", "new file", "under a file", "/dev/full", "folder".
    // messages: {dir} stands for the row's folder.
    // rows: after the run, when the run replaced them; empty: as they were before.
    // maximum, value, counter: the bar and the progress counter after the run (value -1:
    //   not checked).
    // leaves: "nothing", "archive", "extracted files", "empty folders", or "" (not checked).
    QTest::addColumn<QString>("selfImage");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("result");
    QTest::addColumn<bool>("focusOnPassword");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("counter");
    QTest::addColumn<QString>("leaves");

    const QStringList twoFiles{TextFileName, BinaryFileName};
    const QString good = QString::fromStdString(ArchivePassword);
    const QStringList asBefore;

    // Password refusals: both modes, before anything else is looked at.
    QTest::newRow("archive: empty password")
        << "plain" << twoFiles << "new file" << ""
        << QStringList{PasswordMissing, Failed} << true << true << asBefore << MaximumBefore
        << StepsBefore << StepsBefore << "nothing";
    QTest::newRow("extract: empty password")
        << "archive" << QStringList() << "folder" << ""
        << QStringList{PasswordMissing, Failed} << true << true << asBefore << MaximumBefore
        << StepsBefore << StepsBefore << "nothing";
    QTest::newRow("archive: 7 characters")
        << "plain" << twoFiles << "new file" << "abcdefg"
        << QStringList{PasswordShort, Failed} << true << true << asBefore << MaximumBefore
        << StepsBefore << StepsBefore << "nothing";
    QTest::newRow("extract: 7 characters")
        << "archive" << QStringList() << "folder" << "abcdefg"
        << QStringList{PasswordShort, Failed} << true << true << asBefore << MaximumBefore
        << StepsBefore << StepsBefore << "nothing";
    QTest::newRow("7 blanks are short, not empty")
        << "plain" << twoFiles << "new file" << "       "
        << QStringList{PasswordShort, Failed} << true << true << asBefore << MaximumBefore
        << StepsBefore << StepsBefore << "nothing";
    // Counted in 16-bit characters: 7 characters of 14 bytes are short ...
    QTest::newRow("7 accented characters are short")
        << "plain" << twoFiles << "new file" << QString::fromUtf8("\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9")
        << QStringList{PasswordShort, Failed} << true << true << asBefore << MaximumBefore
        << StepsBefore << StepsBefore << "nothing";
    // ... and 4 characters outside the basic plane, 8 16-bit units, are long enough.
    QTest::newRow("4 characters in 8 16-bit units pass")
        << "plain" << twoFiles << "new file"
        << QString::fromUtf8("\xf0\x9f\x98\x80\xf0\x9f\x98\x80\xf0\x9f\x98\x80\xf0\x9f\x98\x80")
        << QStringList{Done} << false << false << asBefore << 2 << 2 << 2 << "archive";
    QTest::newRow("8 characters pass")
        << "plain" << twoFiles << "new file" << "abcdefgh" << QStringList{Done} << false << false
        << asBefore << 2 << 2 << 2 << "archive";
    QTest::newRow("8 blanks pass")
        << "plain" << twoFiles << "new file" << "        " << QStringList{Done} << false
        << false << asBefore << 2 << 2 << 2 << "archive";

    // Archive mode: nothing to archive is decided by the rows, and ends with "Done".
    QTest::newRow("archive: no file chosen")
        << "plain" << QStringList() << "new file" << good
        << QStringList{Own(MessageKind::Information, "I don't have any file to archive."), Done}
        << false << false << asBefore << MaximumBefore << StepsBefore << StepsBefore
        << "nothing";
    QTest::newRow("archive: only a zero-byte file, which has its row")
        << "plain" << QStringList{ZeroByteFileName} << "new file" << good << QStringList{Done}
        << false << false << asBefore << 1 << 1 << 1 << "archive";
    QTest::newRow("archive: output not chosen, bar reset to the rows")
        << "plain" << twoFiles << "placeholder" << good
        << QStringList{Own(MessageKind::Information, "I cannot archive without a full file path."),
                       Done}
        << false << false << asBefore << 2 << 0 << 0 << "nothing";

    // Archive mode: the writer's outcomes.
    QTest::newRow("archive: written")
        << "plain" << twoFiles << "new file" << good << QStringList{Done} << false << false
        << asBefore << 2 << 2 << 2 << "archive";
    QTest::newRow("archive: a zero-byte file is archived")
        << "plain" << QStringList{TextFileName, ZeroByteFileName} << "new file" << good
        << QStringList{Done} << false << false << asBefore << 2 << 2 << 2 << "archive";
    QTest::newRow("archive: a chosen file vanished")
        << "plain" << QStringList{TextFileName, VanishingFileName} << "new file" << good
        << QStringList{FromEngine(MessageKind::Error,
                                  "{dir}/" + VanishingFileName + " cannot be opened for reading."),
                       SomeFilesFailed, Failed}
        << true << false << QStringList{"{dir}/" + VanishingFileName} << 2 << 1 << 1
        << "archive";
    // Past 20 boxes the rest are counted in one; the rows still name every file, in order.
    QStringList manyVanishing{TextFileName};
    QStringList manyVanishingMessages;
    QStringList manyVanishingRows;
    for (int i = 0; i < 22; ++i) {
        const QString name = VanishingFileName + "-" + QString::number(i);
        manyVanishing << name;
        manyVanishingRows << "{dir}/" + name;
        if (i < 20)
            manyVanishingMessages << FromEngine(MessageKind::Error,
                                                "{dir}/" + name + " cannot be opened for reading.");
    }
    manyVanishingMessages << FromEngine(MessageKind::Error,
                                        "2 more files cannot be opened for reading.")
                          << SomeFilesFailed << Failed;
    QTest::newRow("archive: 22 chosen files vanished")
        << "plain" << manyVanishing << "new file" << good << manyVanishingMessages << true
        << false << manyVanishingRows << 23 << 1 << 1 << "archive";
    QTest::newRow("archive: output cannot be created")
        << "plain" << twoFiles << "under a file" << good
        << QStringList{FromEngine(MessageKind::Warning,
                                  "I cannot create an output file. Check the permissions on the "
                                  "path and try again."),
                       Failed}
        << true << false << asBefore << 2 << 0 << 0 << "nothing";
    QTest::newRow("archive: output cannot be written in full")
        << "plain" << twoFiles << "/dev/full" << good << QStringList{Failed} << true << false
        << asBefore << 2 << -1 << -1 << "";
    // More than the index area holds goes into an index block: the run goes through as
    // any other, and names its failed file.
    QStringList overfilling{VanishingFileName};
    for (int i = 0; i < TimesToOverfillIndex; ++i)
        overfilling << LongNamedFileName(i);
    QTest::newRow("archive: index larger than the area, with a failed file")
        << "plain" << overfilling << "new file" << good
        << QStringList{FromEngine(MessageKind::Error,
                                  "{dir}/" + VanishingFileName + " cannot be opened for reading."),
                       SomeFilesFailed, Failed}
        << true << false << QStringList{"{dir}/" + VanishingFileName} << TimesToOverfillIndex + 1
        << TimesToOverfillIndex << TimesToOverfillIndex << "archive";
    QTest::newRow("archive: self image not loaded")
        << "missing" << twoFiles << "new file" << good << QStringList{Failed} << true << false
        << asBefore << 2 << 0 << 0 << "nothing";

    // Extract mode.
    QTest::newRow("extract: folder not chosen")
        << "archive" << QStringList() << "placeholder" << good
        << QStringList{Own(MessageKind::Information, "I cannot extract without a given path."),
                       Failed}
        << true << false << asBefore << MaximumBefore << StepsBefore << StepsBefore << "nothing";
    QTest::newRow("extract: wrong password")
        << "archive" << QStringList() << "folder" << "wrong horse!"
        << QStringList{FromEngine(MessageKind::Error, "Incorrect password supplied."), Failed}
        << true << false << asBefore << MaximumBefore << StepsBefore << StepsBefore << "nothing";
    QTest::newRow("extract: archive holds no file")
        << "archive of nothing" << QStringList() << "folder" << good
        << QStringList{FromEngine(MessageKind::Information, "No files found in archive."), Done}
        << false << false << asBefore << MaximumBefore << StepsBefore << StepsBefore << "nothing";
    QTest::newRow("extract: archive of empty folders only")
        << "archive of empty folders" << QStringList() << "folder" << good << QStringList{Done}
        << false << false << asBefore << 0 << -1 << -1 << "empty folders";
    QTest::newRow("extract: extracted")
        << "archive" << QStringList() << "folder" << good << QStringList{Done} << false << false
        << asBefore << 2 << 2 << 2 << "extracted files";
}

void ArchiveCommandTest::outcomes()
{
    QFETCH(QString, selfImage);
    QFETCH(QStringList, files);
    QFETCH(QString, output);
    QFETCH(QString, password);
    QFETCH(QStringList, messages);
    QFETCH(bool, result);
    QFETCH(bool, focusOnPassword);
    QFETCH(QStringList, rows);
    QFETCH(int, maximum);
    QFETCH(int, value);
    QFETCH(int, counter);
    QFETCH(QString, leaves);

    TempDir dir;
    const QString dirText = FromLocal8Bit(dir.Path().string());
    const std::string binaryContent = BinaryContent();
    WriteFile(dir / TextFile, std::string(3000, 't'));
    WriteFile(dir / BinaryFile, binaryContent);
    WriteFile(dir / ZeroByteFile, "");
    for (const QString& name : files)
        if (name.startsWith(QString::fromStdString(LongNamePrefix)))
            WriteFile(dir / name.toStdString(), "x");
    std::string plainSelfImage;
    for (int i = 0; i < 64; ++i)
        plainSelfImage += "a plain self image\n";
    WriteFile(dir / "self.bin", SmallProgram(plainSelfImage));

    // The archives of the extract-mode rows, written by the engine itself.
    std::string selfImagePath = dir / "self.bin";
    if (selfImage == "missing") {
        selfImagePath = dir / "no-such-self-image";
    } else if (selfImage != "plain") {
        MessageRecorder writerMessages;
        ArchiveEngine writer(writerMessages, dir / "self.bin");
        ProgressRecorder writerProgress;
        std::vector<std::string> failed;
        std::vector<std::string> archived{dir / "no-such-file"};
        if (selfImage == "archive") {
            archived = {dir / TextFile, dir / BinaryFile};
        } else if (selfImage == "archive of empty folders") {
            std::filesystem::create_directories(dir.Path() / "e/a/b");
            std::filesystem::create_directories(dir.Path() / "e/c");
            archived = {dir / "e"};
        }
        selfImagePath = dir / "archive.bin";
        QCOMPARE(writer.BuildArchive(archived, selfImagePath, failed, ArchivePassword,
                                     &writerProgress),
                 0);
    }
    const std::string folder = dir / "extracted";
    std::filesystem::create_directory(folder);

    CursorWatchingPresenter presenter;
    ScriptedFileDialogs dialogs;
    cselfextractor window(selfImagePath, presenter, dialogs);
    QCOMPARE(window.ExtractMode(), selfImage.startsWith("archive"));
    auto* fileList = window.findChild<QListWidget*>("lstFileList");
    auto* outputPath = window.findChild<QLineEdit*>("edtOutputPath");
    auto* passwordField = window.findChild<QLineEdit*>("linePassword");
    auto* progressBar = window.findChild<QProgressBar*>("progressBar");
    QVERIFY(fileList && outputPath && passwordField && progressBar);

    std::vector<std::string> vanishing;
    for (const QString& name : files)
        if (name.startsWith(QString::fromStdString(VanishingPrefix)))
            vanishing.push_back(dir / name.toStdString());
    for (const std::string& path : vanishing)
        WriteFile(path, "soon gone");
    if (!files.isEmpty()) {
        QStringList chosen;
        for (const QString& name : files)
            chosen << dirText + "/" + name;
        dialogs.openAnswers.enqueue(chosen);
        QVERIFY(QMetaObject::invokeMethod(&window, "AddFiles", Qt::DirectConnection));
    }
    for (const std::string& path : vanishing)
        std::filesystem::remove(path);

    const std::string outputFile = dir / "out.qp";
    if (output == "new file")
        outputPath->setText(FromLocal8Bit(outputFile));
    else if (output == "under a file")
        outputPath->setText(FromLocal8Bit(dir / TextFile + "/out.qp"));
    else if (output == "/dev/full")
        outputPath->setText("/dev/full");
    else if (output == "folder")
        outputPath->setText(FromLocal8Bit(folder));
    passwordField->setText(password);

    window.SetProgressMaximum(MaximumBefore);
    for (int i = 0; i < StepsBefore; ++i)
        window.StepProgress();

    // Focus starts on the list, so a move to the password field shows.
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    fileList->setFocus(Qt::OtherFocusReason);
    QCOMPARE(QApplication::focusWidget(), fileList);

    const auto rowTexts = [fileList] {
        QStringList texts;
        for (int i = 0; i < fileList->count(); ++i)
            texts << fileList->item(i)->text();
        return texts;
    };
    const QStringList rowsBefore = rowTexts();
    const QString outputBefore = outputPath->text();
    presenter.Clear();

    bool failed = false;
    QVERIFY(QMetaObject::invokeMethod(&window, "ArchiveorExtractFiles", Qt::DirectConnection,
                                      Q_RETURN_ARG(bool, failed)));

    QStringList expectedMessages;
    for (const QString& message : messages)
        expectedMessages << QString(message).replace("{dir}", dirText);
    QCOMPARE(presenter.Shown(), expectedMessages);
    QCOMPARE(failed, result);
    QVERIFY(!QApplication::overrideCursor());
    QCOMPARE(QApplication::focusWidget(),
             focusOnPassword ? static_cast<QWidget*>(passwordField) : fileList);

    QStringList expectedRows = rowsBefore;
    if (!rows.isEmpty()) {
        expectedRows.clear();
        for (const QString& row : rows)
            expectedRows << QString(row).replace("{dir}", dirText);
    }
    QCOMPARE(rowTexts(), expectedRows);
    QCOMPARE(outputPath->text(), outputBefore);
    QCOMPARE(passwordField->text(), password);

    QCOMPARE(progressBar->maximum(), maximum);
    if (value >= 0) {
        QCOMPARE(progressBar->value(), value);
        QCOMPARE(window.ProgressValue(), counter);
    }

    const std::string extractedText = folder + "/" + TextFile;
    const std::string extractedBinary = folder + "/" + BinaryFile;
    const bool extracted =
        std::filesystem::exists(extractedText) || std::filesystem::exists(extractedBinary);
    if (leaves == "nothing") {
        QVERIFY(!std::filesystem::exists(outputFile));
        QVERIFY(!extracted);
    } else if (leaves == "archive") {
        MessageRecorder probeMessages;
        ArchiveEngine probe(probeMessages, outputFile);
        QCOMPARE(probe.ProbeIndex(), 0);
    } else if (leaves == "extracted files") {
        QCOMPARE(ReadFile(extractedText), std::string(3000, 't'));
        QCOMPARE(ReadFile(extractedBinary), binaryContent);
    } else if (leaves == "empty folders") {
        QVERIFY(!extracted);
        QVERIFY(std::filesystem::is_directory(folder + "/e/a/b"));
        QVERIFY(std::filesystem::is_directory(folder + "/e/c"));
    }
}

QTEST_MAIN(ArchiveCommandTest)
#include "archive_command_test.moc"
