// SPDX-License-Identifier: MIT
#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <vector>

// Lets the jobs of a list ordered by depth (depth 0 first) run on many threads at once
// while no job of a depth starts before every job of the depths before it has ended.
// Jobs are taken in the list's order, so a job waits only for jobs already running.
class DepthGate {
public:
    // jobs[d]: how many jobs depth d has.
    explicit DepthGate(std::vector<std::size_t> jobs);

    // Held for the run of one job of depth: waits until every earlier depth is done, and
    // counts the job done when it ends, whether it returns or throws.
    class Pass {
    public:
        Pass(DepthGate& gate, std::size_t depth);
        ~Pass();
        Pass(const Pass&) = delete;
        Pass& operator=(const Pass&) = delete;

    private:
        DepthGate& gate;
        std::size_t depth;
    };

private:
    std::mutex lock;
    std::condition_variable depthDone;
    std::vector<std::size_t> left;  // jobs of each depth not yet ended
    std::size_t depthsDone = 0;     // depths [0, depthsDone) have ended
};
