// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>

#include "engine/message_presenter.h"
#include "engine/progress_window.h"

class QEventLoop;

// The engine's presenter and progress window as seen from a worker thread. Everything the
// worker sends goes through one queue to the thread this object lives on (the window's),
// so messages and progress keep their order there: a message waits on the worker until its
// box has been closed, progress is queued and the worker goes on. Called on the window's
// own thread, both are handed on at once.
class WorkerHop final : public QObject, public MessagePresenter, public ProgressWindow {
public:
    WorkerHop(MessagePresenter& presenter, ProgressWindow& window);

    // Runs work on a worker thread while this thread's event loop keeps running; returns
    // work's result once work has ended and everything it sent has been handed on.
    std::int16_t Run(const std::function<std::int16_t()>& work);
    bool Running() const { return loop != nullptr; }

    void Present(const std::string& text, MessageKind kind) override;
    void SetProgressMaximum(int maximum) override;
    void StepProgress() override;
    void SetByteTotal(std::uint64_t total) override;
    void AddBytesDone(std::uint64_t bytes) override;

private:
    struct Item {
        enum class Type { Message, Maximum, Step, ByteTotal, BytesDone, Finished };
        Type type;
        std::string text;
        MessageKind kind = MessageKind::Information;
        int maximum = 0;
        std::uint64_t bytes = 0;
    };

    bool OnOwnThread() const;
    // Worker side: queues the item and wakes the window's thread.
    void Post(Item item);
    // Window side: hands on every queued item, in order.
    void Drain();
    void HandOn(const Item& item);

    MessagePresenter& presenter;
    ProgressWindow& window;
    QEventLoop* loop = nullptr;
    bool finished = false;
    bool draining = false;

    std::mutex mutex;
    std::condition_variable messageClosed;
    std::deque<Item> queue;
    // The number of messages handed on so far; a worker waits for its own to be counted.
    std::uint64_t messagesPosted = 0;
    std::uint64_t messagesClosed = 0;
};
