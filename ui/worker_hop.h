// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/message_presenter.h"
#include "engine/progress_window.h"
#include "window_rules/worker_queue.h"

class QEventLoop;

// The engine's presenter and progress window as seen from a worker thread: the shared
// queue (window_rules), woken through this object's thread (the window's) event loop.
class WorkerHop final : public QObject, public MessagePresenter, public ProgressWindow {
public:
    WorkerHop(MessagePresenter& presenter, ProgressWindow& window);

    // Runs work on a worker thread while this thread's event loop keeps running; returns
    // work's result once work has ended and everything it sent has been handed on.
    std::int16_t Run(const std::function<std::int16_t()>& work);
    bool Running() const { return loop != nullptr; }

    void Present(const std::string& text, MessageKind kind) override { queue.Present(text, kind); }
    void SetProgressMaximum(int maximum) override { queue.SetProgressMaximum(maximum); }
    void StepProgress() override { queue.StepProgress(); }
    void SetByteTotal(std::uint64_t total) override { queue.SetByteTotal(total); }
    void AddBytesDone(std::uint64_t bytes) override { queue.AddBytesDone(bytes); }

private:
    bool OnOwnThread() const;
    // Window side: hands on every queued item, in order; ends the run's loop after the last.
    void Drain();

    WorkerQueue queue;
    QEventLoop* loop = nullptr;
};
