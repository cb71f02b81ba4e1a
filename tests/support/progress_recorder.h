// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <vector>

#include "engine/progress_window.h"

// Counts the progress calls the engine makes.
class ProgressRecorder final : public ProgressWindow {
public:
    // Keeps the calls in order, so a test can see repeated or changed maximums and not just the
    // last one.
    void SetProgressMaximum(int maximum) override { maximums.push_back(maximum); }
    void StepProgress() override { ++steps; }
    void SetByteTotal(std::uint64_t total) override { byteTotals.push_back(total); }
    // A running sum: how the bytes were split between calls is not kept.
    void AddBytesDone(std::uint64_t bytes) override { bytesDone += bytes; }

    std::vector<int> maximums;
    int steps = 0;
    std::vector<std::uint64_t> byteTotals;
    std::uint64_t bytesDone = 0;
};
