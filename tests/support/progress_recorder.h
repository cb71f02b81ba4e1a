#pragma once

#include <vector>

#include "engine/progress_window.h"

// Counts the progress calls the engine makes.
class ProgressRecorder final : public ProgressWindow {
public:
    void SetProgressMaximum(int maximum) override { maximums.push_back(maximum); }
    void StepProgress() override { ++steps; }

    std::vector<int> maximums;
    int steps = 0;
};
