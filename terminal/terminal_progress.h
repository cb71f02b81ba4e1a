// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "engine/progress_window.h"
#include "terminal/platform/terminal_size.h"

namespace terminal {

// The engine's progress as one line on standard error, redrawn in place at most ten times
// a second, and at once when the terminal's size changes. The line is kept shorter than
// the terminal is wide, so it never wraps and a redraw or the erase at the end leaves
// nothing behind. Shown only when standard error is a terminal and the run is not quiet;
// otherwise every call does nothing. Called from the thread that runs the engine.
class TerminalProgress final : public ProgressWindow {
public:
    explicit TerminalProgress(bool shown);
    ~TerminalProgress();
    TerminalProgress(const TerminalProgress&) = delete;
    TerminalProgress& operator=(const TerminalProgress&) = delete;

    void SetProgressMaximum(int maximum) override;
    void StepProgress() override;
    void SetByteTotal(std::uint64_t total) override;
    void AddBytesDone(std::uint64_t bytes) override;

    // Clears the line so that a message can take its place; the next step draws it again.
    void Erase();

private:
    void Draw(bool now);

    const bool shown;
    std::optional<platform::ResizeWatch> resizeWatch;
    std::size_t columns = 0;
    bool drawn = false;
    bool countsBytes = false;
    std::uint64_t filesDone = 0;
    std::uint64_t filesTotal = 0;
    std::uint64_t bytesDone = 0;
    std::uint64_t bytesTotal = 0;
    std::chrono::steady_clock::time_point started;
    std::chrono::steady_clock::time_point lastDrawn;
};

}  // namespace terminal
