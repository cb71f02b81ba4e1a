// SPDX-License-Identifier: MIT
// The hop between a worker and the window's thread: what the worker sends arrives on the
// window's thread in the order sent, a message holds the worker until its box is closed,
// and calls made on the window's thread are handed on at once.
#include <QCoreApplication>
#include <QThread>
#include <QTimer>
#include <QtTest>
#include <atomic>
#include <cstdint>
#include <string>

#include "ui/worker_hop.h"

namespace {

// Both ends of the hop on the window's thread, in one log; a message box is played by a
// nested event loop, as a real box runs one.
class WindowEnd final : public MessagePresenter, public ProgressWindow {
public:
    void Present(const std::string& text, MessageKind) override
    {
        Note("message " + QString::fromStdString(text));
        workerWentOnDuringBox = false;
        const int before = workerSteps.load();
        QTest::qWait(20);
        if (workerSteps.load() != before)
            workerWentOnDuringBox = true;
    }
    void SetProgressMaximum(int maximum) override { Note("maximum " + QString::number(maximum)); }
    void StepProgress() override { Note("step"); }
    void SetByteTotal(std::uint64_t total) override { Note("total " + QString::number(total)); }
    void AddBytesDone(std::uint64_t bytes) override { Note("done " + QString::number(bytes)); }

    void Note(const QString& entry)
    {
        log << entry;
        if (QThread::currentThread() != QCoreApplication::instance()->thread())
            offThread = true;
    }

    QStringList log;
    bool offThread = false;
    bool workerWentOnDuringBox = false;
    // Counted by the worker after each call it makes.
    std::atomic<int> workerSteps{0};
};

}  // namespace

class WorkerHopTest : public QObject {
    Q_OBJECT

private slots:
    void workerCallsArriveInOrderOnTheWindowThread();
    void eventLoopRunsDuringTheWork();
    void runOutlastsAnEarlyEndOfTheEventLoop();
    void callsOnTheWindowThreadAreHandedOnAtOnce();
};

void WorkerHopTest::workerCallsArriveInOrderOnTheWindowThread()
{
    WindowEnd end;
    WorkerHop hop(end, end);
    const std::int16_t status = hop.Run([&] {
        const auto counted = [&](auto call) {
            call();
            ++end.workerSteps;
        };
        counted([&] { hop.SetProgressMaximum(3); });
        counted([&] { hop.SetByteTotal(1000); });
        counted([&] { hop.StepProgress(); });
        counted([&] { hop.Present("first", MessageKind::Error); });
        counted([&] { hop.AddBytesDone(420); });
        counted([&] { hop.StepProgress(); });
        counted([&] { hop.Present("second", MessageKind::Warning); });
        counted([&] { hop.StepProgress(); });
        return std::int16_t{-6};
    });
    QCOMPARE(status, std::int16_t{-6});
    QVERIFY(!hop.Running());
    // Everything sent has arrived when Run returns.
    QCOMPARE(end.log, (QStringList{"maximum 3", "total 1000", "step", "message first",
                                   "done 420", "step", "message second", "step"}));
    QVERIFY(!end.offThread);
    QVERIFY(!end.workerWentOnDuringBox);
}

void WorkerHopTest::eventLoopRunsDuringTheWork()
{
    WindowEnd end;
    WorkerHop hop(end, end);
    std::atomic<bool> released{false};
    bool runningSeen = false;
    QTimer releaser;
    connect(&releaser, &QTimer::timeout, [&] {
        runningSeen = hop.Running();
        released = true;
    });
    releaser.start(5);
    hop.Run([&] {
        while (!released)
            QThread::msleep(1);
        return std::int16_t{0};
    });
    QVERIFY(runningSeen);
}

// The application may end the running loops early (it is being quit): Run still waits for
// the worker and hands on all it sent.
void WorkerHopTest::runOutlastsAnEarlyEndOfTheEventLoop()
{
    WindowEnd end;
    WorkerHop hop(end, end);
    std::atomic<bool> loopEnded{false};
    QTimer::singleShot(5, [&] {
        QCoreApplication::exit(0);
        loopEnded = true;
    });
    hop.Run([&] {
        while (!loopEnded)
            QThread::msleep(1);
        QThread::msleep(20);
        hop.StepProgress();
        return std::int16_t{0};
    });
    QCOMPARE(end.log, QStringList{"step"});
}

void WorkerHopTest::callsOnTheWindowThreadAreHandedOnAtOnce()
{
    WindowEnd end;
    WorkerHop hop(end, end);
    hop.Present("now", MessageKind::Information);
    QCOMPARE(end.log, QStringList{"message now"});
    hop.SetProgressMaximum(2);
    hop.StepProgress();
    hop.SetByteTotal(7);
    hop.AddBytesDone(7);
    QCOMPARE(end.log,
             (QStringList{"message now", "maximum 2", "step", "total 7", "done 7"}));
}

QTEST_MAIN(WorkerHopTest)
#include "worker_hop_test.moc"
