// SPDX-License-Identifier: MIT
#include "engine/extract/depth_gate.h"

#include <utility>

// Counts the unfinished jobs of each depth and keeps depthsDone as the length of the finished
// prefix. A Pass waits under the lock until that prefix reaches its depth, and its destructor
// lowers the count and wakes the waiters when the prefix grows.
DepthGate::DepthGate(std::vector<std::size_t> jobs) : left(std::move(jobs))
{
    while (depthsDone < left.size() && left[depthsDone] == 0)
        ++depthsDone;
}

DepthGate::Pass::Pass(DepthGate& gate, std::size_t depth) : gate(gate), depth(depth)
{
    std::unique_lock<std::mutex> held(gate.lock);
    gate.depthDone.wait(held, [&] { return gate.depthsDone >= depth; });
}

DepthGate::Pass::~Pass()
{
    std::lock_guard<std::mutex> held(gate.lock);
    if (gate.left[depth] > 0)
        --gate.left[depth];
    const std::size_t before = gate.depthsDone;
    // A loop, since depths with no jobs have no Pass to move the prefix over them.
    while (gate.depthsDone < gate.left.size() && gate.left[gate.depthsDone] == 0)
        ++gate.depthsDone;
    if (gate.depthsDone != before)
        gate.depthDone.notify_all();
}
