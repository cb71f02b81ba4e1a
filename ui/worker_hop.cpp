// SPDX-License-Identifier: MIT
#include "ui/worker_hop.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QThread>
#include <thread>

WorkerHop::WorkerHop(MessagePresenter& presenter, ProgressWindow& window)
    : presenter(presenter), window(window)
{
}

std::int16_t WorkerHop::Run(const std::function<std::int16_t()>& work)
{
    QEventLoop runLoop;
    loop = &runLoop;
    finished = false;
    std::int16_t status = 0;
    std::thread worker([this, &work, &status] {
        status = work();
        Post({Item::Type::Finished, {}});
    });
    // Ends when the Finished item is handed on, after everything the worker sent before.
    runLoop.exec();
    // The application is being quit, and its loops, message boxes' too, now return at
    // once: events are still handed on until the worker has ended.
    while (!finished)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    worker.join();
    loop = nullptr;
    return status;
}

bool WorkerHop::OnOwnThread() const
{
    return QThread::currentThread() == thread();
}

void WorkerHop::Present(const std::string& text, MessageKind kind)
{
    if (OnOwnThread()) {
        presenter.Present(text, kind);
        return;
    }
    std::unique_lock<std::mutex> lock(mutex);
    const std::uint64_t ticket = ++messagesPosted;
    queue.push_back({Item::Type::Message, text, kind});
    lock.unlock();
    QMetaObject::invokeMethod(this, &WorkerHop::Drain, Qt::QueuedConnection);
    lock.lock();
    messageClosed.wait(lock, [this, ticket] { return messagesClosed >= ticket; });
}

void WorkerHop::SetProgressMaximum(int maximum)
{
    if (OnOwnThread())
        window.SetProgressMaximum(maximum);
    else
        Post({Item::Type::Maximum, {}, {}, maximum});
}

void WorkerHop::StepProgress()
{
    if (OnOwnThread())
        window.StepProgress();
    else
        Post({Item::Type::Step, {}});
}

void WorkerHop::SetByteTotal(std::uint64_t total)
{
    if (OnOwnThread())
        window.SetByteTotal(total);
    else
        Post({Item::Type::ByteTotal, {}, {}, 0, total});
}

void WorkerHop::AddBytesDone(std::uint64_t bytes)
{
    if (OnOwnThread())
        window.AddBytesDone(bytes);
    else
        Post({Item::Type::BytesDone, {}, {}, 0, bytes});
}

void WorkerHop::Post(Item item)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        queue.push_back(std::move(item));
    }
    QMetaObject::invokeMethod(this, &WorkerHop::Drain, Qt::QueuedConnection);
}

// A message box runs a nested event loop, in which a later wake-up may arrive: the outer
// pass goes on after the box, so order holds.
void WorkerHop::Drain()
{
    if (draining)
        return;
    draining = true;
    for (;;) {
        Item item;
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (queue.empty())
                break;
            item = std::move(queue.front());
            queue.pop_front();
        }
        HandOn(item);
    }
    draining = false;
}

void WorkerHop::HandOn(const Item& item)
{
    switch (item.type) {
    case Item::Type::Message:
        presenter.Present(item.text, item.kind);
        {
            std::lock_guard<std::mutex> lock(mutex);
            ++messagesClosed;
        }
        messageClosed.notify_all();
        break;
    case Item::Type::Maximum:
        window.SetProgressMaximum(item.maximum);
        break;
    case Item::Type::Step:
        window.StepProgress();
        break;
    case Item::Type::ByteTotal:
        window.SetByteTotal(item.bytes);
        break;
    case Item::Type::BytesDone:
        window.AddBytesDone(item.bytes);
        break;
    case Item::Type::Finished:
        finished = true;
        loop->quit();
        break;
    }
}
