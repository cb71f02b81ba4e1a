// SPDX-License-Identifier: MIT
#include "window_rules/worker_queue.h"

#include <utility>

// Carries a worker thread's calls over to the window's thread. Each call becomes an Item in a
// queue guarded by mutex, wake is called, and Drain takes the items out in order for HandOn to
// pass to the presenter or the window. Calls made on the window's thread skip the queue, except
// Finish. Present alone blocks, until its own message is counted as closed. finished and draining
// are used outside the lock, so Start, Finished and Drain belong to the window's thread.
WorkerQueue::WorkerQueue(MessagePresenter& presenter, ProgressWindow& window,
                         std::function<bool()> onWindowThread, std::function<void()> wake)
    : presenter(presenter),
      window(window),
      onWindowThread(std::move(onWindowThread)),
      wake(std::move(wake))
{
}

void WorkerQueue::Finish()
{
    // Queued whichever thread calls, so finished turns true only after everything queued earlier
    // was handed on.
    Post({Item::Type::Finished, {}});
}

void WorkerQueue::Present(const std::string& text, MessageKind kind)
{
    // Waiting here would block the very thread that has to run Drain.
    if (onWindowThread()) {
        presenter.Present(text, kind);
        return;
    }
    std::unique_lock<std::mutex> lock(mutex);
    // Numbered under the same lock as the push, so tickets follow queue order: the third message
    // waits until messagesClosed reaches 3.
    const std::uint64_t ticket = ++messagesPosted;
    queue.push_back({Item::Type::Message, text, kind});
    // wake runs without the lock, so that a Drain it sets off can take the mutex.
    lock.unlock();
    wake();
    lock.lock();
    // The condition is tested before sleeping, so a box closed before this point is not missed.
    messageClosed.wait(lock, [this, ticket] { return messagesClosed >= ticket; });
}

void WorkerQueue::SetProgressMaximum(int maximum)
{
    if (onWindowThread())
        window.SetProgressMaximum(maximum);
    else
        Post({Item::Type::Maximum, {}, {}, maximum});
}

void WorkerQueue::StepProgress()
{
    if (onWindowThread())
        window.StepProgress();
    else
        Post({Item::Type::Step, {}});
}

void WorkerQueue::SetByteTotal(std::uint64_t total)
{
    if (onWindowThread())
        window.SetByteTotal(total);
    else
        Post({Item::Type::ByteTotal, {}, {}, 0, total});
}

void WorkerQueue::AddBytesDone(std::uint64_t bytes)
{
    if (onWindowThread())
        window.AddBytesDone(bytes);
    else
        Post({Item::Type::BytesDone, {}, {}, 0, bytes});
}

void WorkerQueue::Post(Item item)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        queue.push_back(std::move(item));
    }
    wake();
}

// A message box runs a loop of its own, in which a later wake-up may arrive: the outer
// pass goes on after the box, so order holds.
void WorkerQueue::Drain()
{
    if (draining)
        return;
    draining = true;
    for (;;) {
        Item item;
        {
            // The lock covers only the taking of an item: HandOn locks the mutex itself, and the
            // worker must be able to queue more while a box is open.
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

void WorkerQueue::HandOn(const Item& item)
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
        break;
    }
}
