// SPDX-License-Identifier: MIT
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>

#include "engine/message_presenter.h"
#include "engine/progress_window.h"

// The engine's presenter and progress window as a worker thread sees them, for every
// window: what the worker sends goes through one queue to the window's thread, so
// messages and progress keep their order there. A message waits on the worker until its
// box has been closed; progress is queued and the worker goes on. Called on the window's
// own thread, both are handed on at once. The window's toolkit supplies the two things
// only it knows: whether a call comes on the window's thread, and how to wake that thread
// so that it calls Drain.
class WorkerQueue final : public MessagePresenter, public ProgressWindow {
public:
    WorkerQueue(MessagePresenter& presenter, ProgressWindow& window,
                std::function<bool()> onWindowThread, std::function<void()> wake);

    // Before a run: nothing finished yet.
    void Start() { finished = false; }
    // The worker's last word, after its work.
    void Finish();
    // Whether the worker's last word has been handed on, after everything it sent before.
    bool Finished() const { return finished; }
    // The window's side: hands on every queued item, in order.
    void Drain();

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

    void Post(Item item);
    void HandOn(const Item& item);

    MessagePresenter& presenter;
    ProgressWindow& window;
    std::function<bool()> onWindowThread;
    std::function<void()> wake;
    bool finished = false;
    bool draining = false;

    std::mutex mutex;
    std::condition_variable messageClosed;
    std::deque<Item> queue;
    // The number of messages handed on so far; a worker waits for its own to be counted.
    std::uint64_t messagesPosted = 0;
    std::uint64_t messagesClosed = 0;
};
