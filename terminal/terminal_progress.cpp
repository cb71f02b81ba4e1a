// SPDX-License-Identifier: MIT
#include "terminal/terminal_progress.h"

#include <cstdio>
#include <string>

#include "terminal/platform/standard_error.h"
#include "terminal/progress_line.h"

namespace terminal {
namespace {

// Turns the engine's counts of files or bytes into one line on standard error. The setters store a
// total, the step methods add to the counts, and both steps end in Draw, which decides whether a
// redraw is due. SetByteTotal switches the line from files to bytes for good and restarts the
// clock. Erase and Draw share the drawn flag, so a line erased for a message returns at the next
// step without waiting for the interval.
constexpr auto RedrawInterval = std::chrono::milliseconds(100);

}  // namespace

TerminalProgress::TerminalProgress(bool shown)
    : shown(shown && platform::StandardErrorIsTerminal()), started(std::chrono::steady_clock::now())
{
    if (!this->shown)
        return;
    // Draw dereferences resizeWatch, which is filled just when shown is true, so its test of shown
    // has to come first.
    resizeWatch.emplace();
    columns = platform::StandardErrorColumns();
}

TerminalProgress::~TerminalProgress()
{
    Erase();
}

void TerminalProgress::SetProgressMaximum(int maximum)
{
    filesDone = 0;
    // A maximum of zero or less becomes 0, which keeps a negative number from turning into a huge
    // unsigned total.
    filesTotal = maximum > 0 ? static_cast<std::uint64_t>(maximum) : 0;
}

void TerminalProgress::StepProgress()
{
    ++filesDone;
    // The last step is drawn at once; held back by the interval, the line could stop short of its
    // total.
    Draw(filesDone == filesTotal);
}

void TerminalProgress::SetByteTotal(std::uint64_t total)
{
    countsBytes = true;
    bytesDone = 0;
    bytesTotal = total;
    // Time spent before the bytes begin must not count in the seconds given to ProgressLine.
    started = std::chrono::steady_clock::now();
    Draw(true);
}

void TerminalProgress::AddBytesDone(std::uint64_t bytes)
{
    bytesDone += bytes;
    Draw(bytesDone == bytesTotal);
}

void TerminalProgress::Erase()
{
    if (!drawn)
        return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    drawn = false;
}

void TerminalProgress::Draw(bool now)
{
    if (!shown)
        return;
    // A new width overrides the interval, as the old line may no longer fit.
    if (resizeWatch->Resized()) {
        columns = platform::StandardErrorColumns();
        now = true;
    }
    const auto time = std::chrono::steady_clock::now();
    if (!now && drawn && time - lastDrawn < RedrawInterval)
        return;
    lastDrawn = time;
    const double seconds = std::chrono::duration<double>(time - started).count();
    // One column short of the width: a line that fills the last column wraps on some
    // terminals.
    const std::size_t width = columns > 1 ? columns - 1 : columns;
    const std::string line =
        countsBytes ? ProgressLine(bytesDone, bytesTotal, seconds, ProgressUnit::Bytes, width)
                    : ProgressLine(filesDone, filesTotal, seconds, ProgressUnit::Files, width);
    std::fprintf(stderr, "\r\033[K%s", line.c_str());
    std::fflush(stderr);
    drawn = true;
}

}  // namespace terminal
