// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <string>

#include "engine/message_kind.h"
#include "engine/message_presenter.h"
#include "engine/progress_window.h"

// What a run of the writer or the extractor needs of the engine around it: where its
// messages and progress go, whether it has been asked to stop, and how many worker
// threads it may use. Messages and progress leave a run from its calling thread only,
// in order; workers only ask whether to stop.
struct RunContext {
    MessagePresenter& presenter;
    ProgressWindow& progress;
    const std::atomic<bool>& stopFlag;
    unsigned workers = 1;  // at least 1

    void ShowMessage(const std::string& text, MessageKind kind) const
    {
        presenter.Present(text, kind);
    }
    bool StopRequested() const { return stopFlag.load(std::memory_order_relaxed); }
};
