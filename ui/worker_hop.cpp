// SPDX-License-Identifier: MIT
#include "ui/worker_hop.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QThread>
#include <thread>

WorkerHop::WorkerHop(MessagePresenter& presenter, ProgressWindow& window)
    : queue(
          presenter, window, [this] { return OnOwnThread(); },
          [this] { QMetaObject::invokeMethod(this, &WorkerHop::Drain, Qt::QueuedConnection); })
{
}

std::int16_t WorkerHop::Run(const std::function<std::int16_t()>& work)
{
    QEventLoop runLoop;
    loop = &runLoop;
    queue.Start();
    std::int16_t status = 0;
    std::thread worker([this, &work, &status] {
        status = work();
        queue.Finish();
    });
    // Ends when the Finished item is handed on, after everything the worker sent before.
    runLoop.exec();
    // The application is being quit, and its loops, message boxes' too, now return at
    // once: events are still handed on until the worker has ended.
    while (!queue.Finished())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    worker.join();
    loop = nullptr;
    return status;
}

bool WorkerHop::OnOwnThread() const
{
    return QThread::currentThread() == thread();
}

void WorkerHop::Drain()
{
    queue.Drain();
    if (queue.Finished() && loop)
        loop->quit();
}
