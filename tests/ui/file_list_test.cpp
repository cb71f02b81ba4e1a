// SPDX-License-Identifier: MIT
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QToolButton>
#include <QtTest>
#include <filesystem>

#include "tests/support/temp_dir.h"
#include "tests/ui/described_messages.h"
#include "tests/ui/opened_window.h"
#include "tests/ui/self_images.h"
#include "ui/local_8bit.h"

namespace {

// AddFiles through the window's meta-object, as a connection calls it; its result too.
bool AddFiles(const OpenedWindow& opened)
{
    bool result = false;
    // The result counts only if the call itself succeeded: invokeMethod returns false when no
    // invokable AddFiles with this signature is found, and result then keeps its initial false. A
    // renamed slot or a changed return type therefore fails the caller's QVERIFY instead of
    // passing unnoticed. Window and test share a thread, so the call is direct and the return
    // value is ready on the next line.
    const bool invoked = QMetaObject::invokeMethod(opened.window.get(), "AddFiles",
                                                   Q_RETURN_ARG(bool, result));
    return invoked && result;
}

}  // namespace

// Works on one folder of sample files that initTestCase fills once and the tests share. Each test
// opens a window of its own with scripted dialogs, so no list, path or message carries over from
// one row to the next.
class FileListTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void addFilesListsWhatWillBeArchived_data();
    void addFilesListsWhatWillBeArchived();
    void fileGoneBeforeArchivingIsReportedByTheRun_data();
    void fileGoneBeforeArchivingIsReportedByTheRun();
    void clearEmptiesListAndPathsOnly();
    void cancellingTheOutputDialogKeepsThePath_data();
    void cancellingTheOutputDialogKeepsThePath();

private:
    // Plain joining with no clean-up of the path: "sub/../12800.bin" keeps its dots, and a whole
    // row text such as "1024.bin - 1(kb)" can be passed to get the expected list row.
    QString InFolder(const QString& name) const { return dir + '/' + name; }

    TempDir folder;
    // The path of folder as a QString. InFolder reads it, so it must be set before the first call
    // of that method.
    QString dir;
    // Path of a program image over which the window opens in extract mode; the output dialog test
    // needs it.
    std::string markedCopy;
};

void FileListTest::initTestCase()
{
    // Set first, because the non-ASCII file below already gets its path from InFolder.
    dir = QString::fromStdString(folder.Path().string());
    // The sizes sit on both sides of the kilobyte steps. Rows show size / 1024 rounded down: 1023
    // gives 0, 1024 and 2047 give 1, and 12800 (12.5 kilobytes) gives 12.
    for (const int size : {0, 1, 1023, 1024, 2047, 12800})
        WriteFile(folder / (std::to_string(size) + ".bin"), std::string(size, 'q'));
    // A second zero-byte file under another name, so that rows with several empty files can also
    // show that their order is kept.
    WriteFile(folder / "empty.bin", "");
    WriteFile(ToLocal8Bit(InFolder(QString::fromUtf8("r\u00e9sum\u00e9 2048.bin"))),
              std::string(2048, 'r'));
    // Needed by the row with "sub/../12800.bin": a file system that looks up each part of a path
    // finds the file only if "sub" exists.
    std::filesystem::create_directory(folder.Path() / "sub");
    markedCopy = WriteMarkedProgramCopy(folder, "marked");
}

// Each dialog answer is a list of names in the test folder, one list per AddFiles call;
// rows name their files the same way. Every chosen file becomes an entry and has its row,
// an empty one too, and nothing is said.
void FileListTest::addFilesListsWhatWillBeArchived_data()
{
    QTest::addColumn<QList<QStringList>>("calls");
    QTest::addColumn<QStringList>("rows");

    QTest::newRow("1 byte") << QList<QStringList>{{"1.bin"}} << QStringList{"1.bin - 0(kb)"};
    QTest::newRow("1023 bytes") << QList<QStringList>{{"1023.bin"}}
                                << QStringList{"1023.bin - 0(kb)"};
    QTest::newRow("1024 bytes") << QList<QStringList>{{"1024.bin"}}
                                << QStringList{"1024.bin - 1(kb)"};
    QTest::newRow("2047 bytes") << QList<QStringList>{{"2047.bin"}}
                                << QStringList{"2047.bin - 1(kb)"};
    QTest::newRow("12800 bytes") << QList<QStringList>{{"12800.bin"}}
                                 << QStringList{"12800.bin - 12(kb)"};
    QTest::newRow("0 bytes") << QList<QStringList>{{"0.bin"}} << QStringList{"0.bin - 0(kb)"};
    // 0.bin is chosen twice here, so a list that dropped empty files or merged repeated ones would
    // come out shorter than three rows.
    QTest::newRow("only zero-byte files")
        << QList<QStringList>{{"0.bin", "empty.bin", "0.bin"}}
        << QStringList{"0.bin - 0(kb)", "empty.bin - 0(kb)", "0.bin - 0(kb)"};
    QTest::newRow("zero-byte files among others")
        << QList<QStringList>{{"0.bin", "1024.bin", "empty.bin", "1.bin"}}
        << QStringList{"0.bin - 0(kb)", "1024.bin - 1(kb)", "empty.bin - 0(kb)", "1.bin - 0(kb)"};
    QTest::newRow("zero-byte files in several calls")
        << QList<QStringList>{{"0.bin"}, {"1.bin"}, {"empty.bin"}}
        << QStringList{"0.bin - 0(kb)", "1.bin - 0(kb)", "empty.bin - 0(kb)"};
    QTest::newRow("several files in the order chosen")
        << QList<QStringList>{{"12800.bin", "1.bin", "2047.bin"}}
        << QStringList{"12800.bin - 12(kb)", "1.bin - 0(kb)", "2047.bin - 1(kb)"};
    // Duplicates are kept, within one call and across two: the expected rows and the paths
    // compared with Entries() both hold the file twice.
    QTest::newRow("the same file twice")
        << QList<QStringList>{{"12800.bin", "12800.bin"}}
        << QStringList{"12800.bin - 12(kb)", "12800.bin - 12(kb)"};
    QTest::newRow("the same file in two calls")
        << QList<QStringList>{{"1024.bin"}, {"1024.bin"}}
        << QStringList{"1024.bin - 1(kb)", "1024.bin - 1(kb)"};
    QTest::newRow("a second call appends")
        << QList<QStringList>{{"1024.bin", "2047.bin"}, {"12800.bin", "1023.bin"}}
        << QStringList{"1024.bin - 1(kb)", "2047.bin - 1(kb)", "12800.bin - 12(kb)",
                       "1023.bin - 0(kb)"};
    // The inner braces make one empty answer, not an empty list of calls: calls.size() is 1, the
    // dialog is opened once and returns no names, and AddFiles still has to return true.
    QTest::newRow("cancelled") << QList<QStringList>{{}} << QStringList();
    QTest::newRow("a cancelled second call changes nothing")
        << QList<QStringList>{{"1024.bin"}, {}} << QStringList{"1024.bin - 1(kb)"};
    // Both rows keep the spelling of the answer. A window that normalised paths would show
    // "12800.bin" without "sub/../" and fail.
    QTest::newRow("the path as the dialog gave it")
        << QList<QStringList>{{"sub/../12800.bin", "./1024.bin"}}
        << QStringList{"sub/../12800.bin - 12(kb)", "./1024.bin - 1(kb)"};
    QTest::newRow("non-ASCII name")
        << QList<QStringList>{{QString::fromUtf8("r\u00e9sum\u00e9 2048.bin")}}
        << QStringList{QString::fromUtf8("r\u00e9sum\u00e9 2048.bin - 2(kb)")};
    // Chosen, then gone before its size could be read: it stays an entry (the run
    // reports it as unreadable) and is listed by its bare path, since it has no size.
    QTest::newRow("a file gone since the dialog")
        << QList<QStringList>{{"vanished.bin", "1024.bin"}}
        << QStringList{"vanished.bin", "1024.bin - 1(kb)"};
}

void FileListTest::addFilesListsWhatWillBeArchived()
{
    QFETCH(QList<QStringList>, calls);
    QFETCH(QStringList, rows);

    OpenedWindow opened(PlainProgramImage());
    QStringList chosen;
    // All answers are queued before the first call, one list per call. chosen gathers the same
    // paths in one flat list, which is what the window must hold at the end however the names were
    // split over calls.
    for (const QStringList& names : calls) {
        QStringList paths;
        for (const QString& name : names)
            paths << InFolder(name);
        opened.dialogs.openAnswers.enqueue(paths);
        chosen << paths;
    }
    for (int call = 0; call < calls.size(); ++call)
        QVERIFY(AddFiles(opened));
    // Each call opens the dialog exactly once, a cancelled one included.
    QCOMPARE(opened.dialogs.openCalls, calls.size());
    QCOMPARE(opened.dialogs.lastParent, static_cast<QWidget*>(opened.window.get()));

    QStringList expectedRows;
    for (const QString& row : rows)
        expectedRows << InFolder(row);
    // Rows() is the text shown, with the size behind the path; Entries() is the bare paths.
    // Checking both catches a row without its entry and an entry without its row.
    QCOMPARE(opened.Rows(), expectedRows);
    QCOMPARE(opened.Entries(), chosen);
    QCOMPARE(DescribeMessages(opened.messages.messages), QStringList());
}

void FileListTest::fileGoneBeforeArchivingIsReportedByTheRun_data()
{
    QTest::addColumn<bool>("goneBeforeListed");

    QTest::newRow("gone before its size was read") << true;
    QTest::newRow("gone after it was listed") << false;
}

// A chosen file that is gone when Archive is pressed is still handed to the writer, which
// reports it as unreadable; the run lists it among the failed files.
void FileListTest::fileGoneBeforeArchivingIsReportedByTheRun()
{
    QFETCH(bool, goneBeforeListed);

    // A folder of its own, since this test deletes a file and must leave the shared samples alone.
    TempDir work;
    const QString gone = QString::fromStdString(work / "gone.bin");
    const QString kept = QString::fromStdString(work / "kept.bin");
    // 3000 / 1024 is 2.9 and 5000 / 1024 is 4.9, which gives the "2(kb)" and "4(kb)" expected in
    // the rows below.
    WriteFile(ToLocal8Bit(kept), std::string(3000, 'k'));
    if (!goneBeforeListed)
        WriteFile(ToLocal8Bit(gone), std::string(5000, 'g'));

    OpenedWindow opened(PlainProgramImage());
    opened.dialogs.openAnswers.enqueue({gone, kept});
    opened.Child<QToolButton>("btnAddFiles")->click();
    QCOMPARE(opened.Rows(), (QStringList{goneBeforeListed ? gone : gone + " - 4(kb)",
                                         kept + " - 2(kb)"}));
    // For the row where the file was not written this does nothing, as removing a missing path is
    // no error. From here on both rows are in the same state.
    std::filesystem::remove(ToLocal8Bit(gone));

    // The run needs an output path and a password of at least 8 characters; without them it would
    // stop at its own refusal before any file is opened.
    const QString archive = QString::fromStdString(work / "out.bin");
    opened.dialogs.saveAnswers.enqueue(archive);
    opened.Child<QToolButton>("btnOutputPath")->click();
    opened.Child<QLineEdit>("linePassword")->setText("long enough");
    opened.Child<QToolButton>("btnArchive")->click();

    QCOMPARE(DescribeMessages(opened.messages.messages),
             (QStringList{"Error: " + gone + " cannot be opened for reading.",
                          "Warning: Done. Some file cannot be compressed. The are shown in the "
                          "list.",
                          "Information: Failed"}));
    // After the run the list shows just the failed file, by its bare path, while the entries still
    // hold both files. Rows and entries need not match at this point.
    QCOMPARE(opened.Rows(), QStringList{gone});
    QCOMPARE(opened.Entries(), (QStringList{gone, kept}));
}

// Clearing touches the list and the paths alone, and a later AddFiles starts afresh.
void FileListTest::clearEmptiesListAndPathsOnly()
{
    OpenedWindow opened(PlainProgramImage());
    // Two answers are queued but one is used before the clearing; the second waits for the
    // AddFiles at the end of the test.
    opened.dialogs.openAnswers.enqueue({InFolder("1024.bin"), InFolder("0.bin")});
    opened.dialogs.openAnswers.enqueue({InFolder("2047.bin")});
    opened.dialogs.saveAnswers.enqueue(InFolder("archive"));
    opened.Child<QToolButton>("btnAddFiles")->click();
    opened.Child<QToolButton>("btnOutputPath")->click();
    opened.Child<QLineEdit>("linePassword")->setText("a secret phrase");
    // Progress is moved to 2 of 4, away from its starting values, so that a Clear that also reset
    // the counter or the bar would be noticed.
    opened.window->SetProgressMaximum(4);
    opened.window->StepProgress();
    opened.window->StepProgress();
    // Drops what the setup may have reported, so the check below covers the Clear button alone.
    opened.messages.messages.clear();

    opened.Child<QToolButton>("btnClear")->click();
    QCOMPARE(opened.Rows(), QStringList());
    QCOMPARE(opened.Entries(), QStringList());
    QCOMPARE(opened.Child<QLineEdit>("edtOutputPath")->text(), InFolder("archive"));
    QCOMPARE(opened.Child<QLineEdit>("linePassword")->text(), QString("a secret phrase"));
    QCOMPARE(opened.window->ProgressValue(), 2);
    QCOMPARE(opened.Child<QProgressBar>("progressBar")->maximum(), 4);
    QCOMPARE(opened.Child<QProgressBar>("progressBar")->value(), 2);
    QCOMPARE(DescribeMessages(opened.messages.messages), QStringList());

    // Takes the second queued answer. A single row and a single entry show that the two files from
    // before the clearing do not come back.
    opened.Child<QToolButton>("btnAddFiles")->click();
    QCOMPARE(opened.Rows(), QStringList{InFolder("2047.bin - 1(kb)")});
    QCOMPARE(opened.Entries(), QStringList{InFolder("2047.bin")});
}

void FileListTest::cancellingTheOutputDialogKeepsThePath_data()
{
    // extract picks the self image and with it the dialog that is used; untouched is the text the
    // field shows before any path was chosen.
    QTest::addColumn<bool>("extract");
    QTest::addColumn<QString>("untouched");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");

    // Neither existence nor an extension is looked at.
    QTest::newRow("archive mode: a file to save")
        << false << "Save file as..." << "/nowhere/archive" << "/nowhere/other.bin";
    QTest::newRow("extract mode: a folder") << true << "Extract to folder..." << "/nowhere/folder"
                                            << "/nowhere/folder/inner";
}

void FileListTest::cancellingTheOutputDialogKeepsThePath()
{
    QFETCH(bool, extract);
    QFETCH(QString, untouched);
    QFETCH(QString, first);
    QFETCH(QString, second);

    OpenedWindow opened(extract ? markedCopy : PlainProgramImage());
    QCOMPARE(opened.window->ExtractMode(), extract);
    // A reference, because the answers must go into the queue the window's dialogs read from; a
    // copy would be filled in vain.
    QQueue<QString>& answers =
        extract ? opened.dialogs.directoryAnswers : opened.dialogs.saveAnswers;
    // A null string stands for a cancelled dialog. The order is cancel, first, cancel, second, so
    // cancelling is tried both before any path is set and over one already chosen.
    answers << QString() << first << QString() << second;
    const QLineEdit* field = opened.Child<QLineEdit>("edtOutputPath");
    QToolButton* choose = opened.Child<QToolButton>("btnOutputPath");

    // The field after each of the four clicks: the first cancel leaves the initial text, the
    // second leaves first, and a real answer replaces what was there.
    const QStringList expected{untouched, first, first, second};
    for (int call = 0; call < expected.size(); ++call) {
        choose->click();
        QCOMPARE(field->text(), expected[call]);
    }
    // Only the dialog of the mode is ever opened, over the window.
    QCOMPARE(extract ? opened.dialogs.directoryCalls : opened.dialogs.saveCalls, 4);
    // The count of four takes in the two cancelled dialogs; the dialog of the other mode must stay
    // at zero.
    QCOMPARE(extract ? opened.dialogs.saveCalls : opened.dialogs.directoryCalls, 0);
    QCOMPARE(opened.dialogs.lastParent, static_cast<QWidget*>(opened.window.get()));
    QCOMPARE(DescribeMessages(opened.messages.messages), QStringList());
}

// Supplies main() with a QApplication, which the widgets need. The .moc include after it is
// required because a class with Q_OBJECT is defined in this source file.
QTEST_MAIN(FileListTest)
#include "file_list_test.moc"
