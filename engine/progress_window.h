// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

// The progress operations that the writer and the extractor call, always from the thread
// that called them and in order with their messages. The window implements the two bar
// operations; the byte operations are for views that show a share of bytes (a title, a
// terminal line) and do nothing unless overridden.
class ProgressWindow {
public:
    // Resets the progress counter and gives the bar a new maximum.
    virtual void SetProgressMaximum(int maximum) = 0;
    // Advances the bar by one file.
    virtual void StepProgress() = 0;

    // The bytes the run will work through (the listed files' sizes, or the entries' sizes).
    virtual void SetByteTotal(std::uint64_t /*total*/) {}
    // Adds bytes that have been worked through since the last call.
    virtual void AddBytesDone(std::uint64_t /*bytes*/) {}

protected:
    ~ProgressWindow() = default;
};
