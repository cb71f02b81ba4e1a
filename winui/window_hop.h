// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>

#include "window_rules/worker_queue.h"

namespace winui {

// The engine's presenter and progress window as seen from a worker thread: the shared
// queue (window_rules), woken by HopMessage posted to the window, which calls Drain.
class WindowHop final : public MessagePresenter, public ProgressWindow {
public:
    static constexpr UINT HopMessage = WM_APP + 1;

    WindowHop(MessagePresenter& presenter, ProgressWindow& window);
    void SetTarget(HWND window) { target = window; }

    // Runs work on a worker thread while this thread goes on taking its window messages,
    // each first offered to discard (true: dropped); returns work's result once work has
    // ended and everything it sent has been handed on.
    std::int16_t Run(const std::function<std::int16_t()>& work,
                     const std::function<bool(const MSG&)>& discard);
    bool Running() const { return running; }
    void Drain() { queue.Drain(); }

    void Present(const std::string& text, MessageKind kind) override { queue.Present(text, kind); }
    void SetProgressMaximum(int maximum) override { queue.SetProgressMaximum(maximum); }
    void StepProgress() override { queue.StepProgress(); }
    void SetByteTotal(std::uint64_t total) override { queue.SetByteTotal(total); }
    void AddBytesDone(std::uint64_t bytes) override { queue.AddBytesDone(bytes); }

private:
    const DWORD ownThread;
    HWND target = nullptr;
    WorkerQueue queue;
    bool running = false;
};

}  // namespace winui
