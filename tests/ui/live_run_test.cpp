// SPDX-License-Identifier: MIT
// A run works on a worker while the window stays alive: the event loop runs, input to the
// window is discarded and never replayed, Escape, Leave and closing stop the run and end
// the window, and the title shows the share of bytes done.
#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QTimer>
#include <QToolButton>
#include <QWhatsThis>
#include <QtTest>
#include <filesystem>
#include <functional>

#include "engine/archive_engine.h"
#include "tests/support/progress_recorder.h"
#include "tests/support/random_bytes.h"
#include "tests/support/small_program.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/described_messages.h"
#include "tests/ui/opened_window.h"
#include "tests/ui/self_images.h"
#include "ui/message_box_presenter.h"

namespace {

// Enough incompressible bytes to keep the writer busy for many turns of the event loop.
constexpr std::size_t LargeFileSize = 24u << 20;

bool UnderWaitCursor()
{
    const QCursor* cursor = QApplication::overrideCursor();
    return cursor && cursor->shape() == Qt::WaitCursor;
}

// A window in archive mode with one large file listed, the output and the password set.
struct ReadyToArchive {
    ReadyToArchive() : opened(PlainProgramImage())
    {
        WriteFile(dir / "large.bin", RandomBytes(LargeFileSize, 8));
        opened.dialogs.openAnswers.enqueue({QString::fromStdString(dir / "large.bin")});
        opened.Child<QToolButton>("btnAddFiles")->click();
        opened.Child<QLineEdit>("edtOutputPath")->setText(QString::fromStdString(output));
        opened.Child<QLineEdit>("linePassword")->setText("long enough");
        opened.window->show();
        opened.messages.messages.clear();
    }

    // Presses the command button's slot, as the button does, and calls during(), once,
    // from the event loop while the run is under way; returns the slot's result.
    bool RunWhile(const std::function<void()>& during)
    {
        QTimer watcher;
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            if (!UnderWaitCursor())
                return;
            ++turnsDuringRun;
            titlesDuringRun << opened.window->windowTitle();
            if (turnsDuringRun == 1)
                during();
        });
        watcher.start(1);
        bool failed = false;
        QMetaObject::invokeMethod(opened.window.get(), "ArchiveorExtractFiles",
                                  Qt::DirectConnection, Q_RETURN_ARG(bool, failed));
        watcher.stop();
        // Anything kept for later would arrive now.
        QTest::qWait(50);
        return failed;
    }

    TempDir dir;
    const std::string output = dir / "out.qp";
    OpenedWindow opened;
    int turnsDuringRun = 0;
    QStringList titlesDuringRun;
};

}  // namespace

class LiveRunTest : public QObject {
    Q_OBJECT

private slots:
    void inputDuringARunIsDiscarded();
    void engineMessagesShowInRealBoxesInOrder();
    void stopRequestsEndTheRunAndTheWindow_data();
    void stopRequestsEndTheRunAndTheWindow();
    void titleShowsTheShareOfBytes_data();
    void titleShowsTheShareOfBytes();
};

void LiveRunTest::inputDuringARunIsDiscarded()
{
    ReadyToArchive ready;
    OpenedWindow& opened = ready.opened;
    auto* fileList = opened.Child<QListWidget>("lstFileList");
    const QStringList rowsBefore = opened.Rows();

    const bool failed = ready.RunWhile([&] {
        QTest::mouseClick(opened.Child<QToolButton>("btnArchive"), Qt::LeftButton);
        QTest::mouseClick(opened.Child<QToolButton>("btnClear"), Qt::LeftButton);
        QTest::mouseClick(opened.Child<QToolButton>("btnAddFiles"), Qt::LeftButton);
        QTest::keyClick(opened.Child<QLineEdit>("linePassword"), Qt::Key_Return);
        QTest::keyClicks(opened.Child<QLineEdit>("linePassword"), "typed");
        // Called again while it runs, the slot starts nothing.
        bool again = false;
        QMetaObject::invokeMethod(opened.window.get(), "ArchiveorExtractFiles",
                                  Qt::DirectConnection, Q_RETURN_ARG(bool, again));
    });

    QVERIFY2(ready.turnsDuringRun > 1, "the event loop did not run during the run");
    QVERIFY(!failed);
    // One run, one "Done": nothing pressed during it started another, then or later.
    QCOMPARE(DescribeMessages(opened.messages.messages), QStringList{"Information: Done"});
    QCOMPARE(opened.dialogs.openCalls, 1);
    QCOMPARE(opened.Rows(), rowsBefore);
    QCOMPARE(fileList->count(), 1);
    QCOMPARE(opened.Child<QLineEdit>("linePassword")->text(), QString("long enough"));
    QVERIFY(opened.window->isVisible());
    QCOMPARE(opened.window->ProgressValue(), 1);
    // The title counts bytes while the run lasts and reads as before afterwards.
    for (const QString& title : ready.titlesDuringRun)
        QVERIFY2(QRegularExpression("^Compress( [0-9]+%)?$").match(title).hasMatch(),
                 qPrintable(title));
    QCOMPARE(opened.window->windowTitle(), QString("Compress"));
    QVERIFY(!QApplication::overrideCursor());

    // Input is taken again once the run is over.
    QTest::mouseClick(opened.Child<QToolButton>("btnClear"), Qt::LeftButton);
    QCOMPARE(fileList->count(), 0);
}

// The engine's message comes from the worker in a real modal box, under the wait cursor,
// and the run goes on only once it is closed; the command's own "Failed" follows it.
void LiveRunTest::engineMessagesShowInRealBoxesInOrder()
{
    TempDir dir;
    WriteFile(dir / "self.bin", SmallProgram(std::string(4096, 's')));
    WriteFile(dir / "a.txt", "stored");
    {
        MessageRecorder writerMessages;
        ProgressRecorder writerProgress;
        ArchiveEngine writer(writerMessages, dir / "self.bin");
        std::vector<std::string> failed;
        QCOMPARE(writer.BuildArchive({dir / "a.txt"}, dir / "archive.bin", failed,
                                     "the right password", &writerProgress),
                 0);
    }
    MessageBoxPresenter boxes;
    ScriptedFileDialogs dialogs;
    cselfextractor window(dir / "archive.bin", boxes, dialogs);
    QVERIFY(window.ExtractMode());
    std::filesystem::create_directory(dir / "out");
    window.findChild<QLineEdit*>("edtOutputPath")->setText(QString::fromStdString(dir / "out"));
    window.findChild<QLineEdit*>("linePassword")->setText("a wrong password");
    window.show();

    QStringList seen;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || box->buttons().isEmpty())
            return;
        seen << box->windowTitle() + ": " + box->text() +
                    (UnderWaitCursor() ? " (during the run)" : "");
        box->buttons().first()->click();
    });
    closer.start(10);
    bool failed = false;
    QMetaObject::invokeMethod(&window, "ArchiveorExtractFiles", Qt::DirectConnection,
                              Q_RETURN_ARG(bool, failed));
    closer.stop();

    QVERIFY(failed);
    QCOMPARE(seen, (QStringList{"Error: Incorrect password supplied. (during the run)",
                                "Information: Failed"}));
    QVERIFY(std::filesystem::is_empty(dir / "out"));
    QCOMPARE(window.windowTitle(), QString("Extract"));
}

void LiveRunTest::stopRequestsEndTheRunAndTheWindow_data()
{
    // whatsThis: the title bar's "?" was pressed during the run, before the request.
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("whatsThis");
    QTest::newRow("Escape") << "escape" << false;
    QTest::newRow("Leave") << "leave" << false;
    QTest::newRow("the window's close button") << "close" << false;
    QTest::newRow("Escape after What's This") << "escape" << true;
    QTest::newRow("Leave after What's This") << "leave" << true;
    QTest::newRow("the window's close button after What's This") << "close" << true;
}

void LiveRunTest::stopRequestsEndTheRunAndTheWindow()
{
    QFETCH(QString, how);
    QFETCH(bool, whatsThis);
    ReadyToArchive ready;
    OpenedWindow& opened = ready.opened;
    bool stillShownAfterRequest = false;

    const bool failed = ready.RunWhile([&] {
        if (whatsThis) {
            // As the window system hands on the title bar's "?".
            QCoreApplication::postEvent(qApp, new QEvent(QEvent::EnterWhatsThisMode));
            QCoreApplication::processEvents();
        }
        if (how == "escape")
            QTest::keyClick(opened.Child<QLineEdit>("linePassword"), Qt::Key_Escape);
        else if (how == "leave")
            QTest::mouseClick(opened.Child<QToolButton>("btnLeave"), Qt::LeftButton);
        else
            opened.window->close();
        // The window waits for the worker before it ends.
        stillShownAfterRequest = opened.window->isVisible();
    });

    QVERIFY(stillShownAfterRequest);
    QVERIFY(failed);
    // No "Done" or "Failed": the run ends as Leave ends the program.
    QCOMPARE(DescribeMessages(opened.messages.messages), QStringList());
    QVERIFY(!opened.window->isVisible());
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(!QWhatsThis::inWhatsThisMode());
}

void LiveRunTest::titleShowsTheShareOfBytes_data()
{
    QTest::addColumn<bool>("extractMode");
    QTest::addColumn<quint64>("total");
    QTest::addColumn<QList<quint64>>("done");
    QTest::addColumn<QString>("title");

    using Done = QList<quint64>;
    QTest::newRow("start of a run") << false << quint64(1000) << Done{} << "Compress 0%";
    QTest::newRow("part done") << false << quint64(1000) << Done{400, 20} << "Compress 42%";
    QTest::newRow("whole percents, rounded down")
        << false << quint64(1000) << Done{999} << "Compress 99%";
    QTest::newRow("all done") << false << quint64(1000) << Done{600, 400} << "Compress 100%";
    QTest::newRow("never above 100") << false << quint64(10) << Done{8, 8} << "Compress 100%";
    QTest::newRow("sizes above 4 GiB")
        << false << (quint64(1) << 40) << Done{quint64(1) << 39} << "Compress 50%";
    QTest::newRow("a run of no bytes") << false << quint64(0) << Done{} << "Compress";
    QTest::newRow("extract mode") << true << quint64(200) << Done{84} << "Extract 42%";
}

void LiveRunTest::titleShowsTheShareOfBytes()
{
    QFETCH(bool, extractMode);
    QFETCH(quint64, total);
    QFETCH(QList<quint64>, done);
    QFETCH(QString, title);

    TempDir dir;
    OpenedWindow opened(extractMode ? WriteMarkedProgramCopy(dir, "marked") : PlainProgramImage());
    opened.window->SetByteTotal(total);
    for (quint64 bytes : done)
        opened.window->AddBytesDone(bytes);
    QCOMPARE(opened.window->windowTitle(), title);
}

QTEST_MAIN(LiveRunTest)
#include "live_run_test.moc"
