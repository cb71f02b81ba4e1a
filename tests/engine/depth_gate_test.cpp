// SPDX-License-Identifier: MIT
#include "engine/extract/depth_gate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/work/ordered_work.h"

namespace {

struct Depths {
    const char* name;
    std::vector<std::size_t> jobs;  // jobs of each depth, depth 0 first
    unsigned workers;
};

class DepthGateTest : public ::testing::TestWithParam<Depths> {};

// Jobs of the list in depth order on many workers, the earlier ones slower: no job may
// start before every job of an earlier depth has ended, and every job runs.
TEST_P(DepthGateTest, NoJobStartsBeforeEveryEarlierDepthEnded)
{
    const Depths& shape = GetParam();
    std::vector<std::size_t> depthOf;
    for (std::size_t depth = 0; depth < shape.jobs.size(); ++depth)
        depthOf.insert(depthOf.end(), shape.jobs[depth], depth);
    DepthGate gate(shape.jobs);
    std::atomic<int> clock{0};
    std::vector<int> started(depthOf.size(), -1);
    std::vector<int> ended(depthOf.size(), -1);
    const std::function<bool(std::size_t, unsigned)> produce = [&](std::size_t job, unsigned) {
        const DepthGate::Pass pass(gate, depthOf[job]);
        started[job] = clock++;
        std::this_thread::sleep_for(std::chrono::microseconds(200 * ((job % 3) + 1)));
        ended[job] = clock++;
        return true;
    };
    const std::function<bool(std::size_t, bool&)> consume = [](std::size_t, bool&) { return true; };
    ASSERT_TRUE(RunOrdered<bool>(depthOf.size(), shape.workers, depthOf.size(), produce, consume));
    for (std::size_t job = 0; job < depthOf.size(); ++job) {
        ASSERT_GE(started[job], 0) << "job " << job << " never ran";
        for (std::size_t earlier = 0; earlier < depthOf.size(); ++earlier) {
            if (depthOf[earlier] < depthOf[job]) {
                EXPECT_LT(ended[earlier], started[job])
                    << "job " << job << " of depth " << depthOf[job] << " started before job "
                    << earlier << " of depth " << depthOf[earlier] << " ended";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lists, DepthGateTest,
    ::testing::Values(Depths{"OneDepth", {6}, 4}, Depths{"ManyDepths", {5, 1, 7, 2, 3}, 4},
                      Depths{"DepthWithoutJobs", {3, 0, 4}, 3}, Depths{"OneWorker", {2, 3, 1}, 1},
                      Depths{"MoreWorkersThanJobs", {2, 2}, 8}),
    [](const ::testing::TestParamInfo<Depths>& info) { return info.param.name; });

// A job that throws still counts as ended, so the later depths go on.
TEST(DepthGateEnding, AJobThatThrowsLetsTheNextDepthPass)
{
    DepthGate gate({1, 1});
    std::atomic<bool> passed{false};
    std::thread later([&] {
        const DepthGate::Pass pass(gate, 1);
        passed = true;
    });
    try {
        const DepthGate::Pass pass(gate, 0);
        throw std::runtime_error("the job failed");
    } catch (const std::runtime_error&) {
    }
    later.join();
    EXPECT_TRUE(passed);
}

}  // namespace
