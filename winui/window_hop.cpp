// SPDX-License-Identifier: MIT
#include "winui/window_hop.h"

#include <thread>

namespace winui {

WindowHop::WindowHop(MessagePresenter& presenter, ProgressWindow& window)
    : ownThread(GetCurrentThreadId()),
      queue(
          presenter, window, [this] { return GetCurrentThreadId() == ownThread; },
          [this] { PostMessageW(target, HopMessage, 0, 0); })
{
}

std::int16_t WindowHop::Run(const std::function<std::int16_t()>& work,
                            const std::function<bool(const MSG&)>& discard)
{
    running = true;
    queue.Start();
    std::int16_t status = 0;
    std::thread worker([this, &work, &status] {
        status = work();
        queue.Finish();
    });
    // Ends when the Finished item is handed on, after everything the worker sent before.
    // A quit asked for meanwhile is posted again for the outer loop.
    bool quit = false;
    int quitCode = 0;
    MSG message;
    while (!queue.Finished()) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0) {
            quit = true;
            quitCode = static_cast<int>(message.wParam);
            continue;
        }
        if (got < 0 || discard(message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    worker.join();
    running = false;
    if (quit)
        PostQuitMessage(quitCode);
    return status;
}

}  // namespace winui
