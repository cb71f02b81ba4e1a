// SPDX-License-Identifier: MIT
#include "engine/ordered_work.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

struct Shape {
    const char* name;
    std::size_t count;
    unsigned workers;
    std::size_t window;
};

class OrderedWorkTest : public ::testing::TestWithParam<Shape> {};

// Jobs finish out of order (later ones sooner); results must still arrive in order, and
// never more than the window of them (and the one being consumed) may exist at once.
TEST_P(OrderedWorkTest, ConsumesInOrderWithinTheWindow)
{
    const Shape shape = GetParam();
    std::atomic<int> alive{0};
    std::atomic<int> mostAlive{0};
    std::string consumed;
    std::string expected;
    for (std::size_t i = 0; i < shape.count; ++i)
        expected += std::to_string(i) + ",";

    const bool completed = RunOrdered<std::string>(
        shape.count, shape.workers, shape.window,
        [&](std::size_t i) {
            const int now = ++alive;
            int seen = mostAlive.load();
            while (now > seen && !mostAlive.compare_exchange_weak(seen, now)) {
            }
            std::this_thread::sleep_for(std::chrono::microseconds((shape.count - i) % 7 * 50));
            return std::to_string(i) + ",";
        },
        [&](std::size_t i, std::string& result) {
            EXPECT_EQ(result, std::to_string(i) + ",");
            consumed += result;
            --alive;
            return true;
        });

    EXPECT_TRUE(completed);
    EXPECT_EQ(consumed, expected);
    EXPECT_LE(mostAlive.load(), static_cast<int>(std::max<std::size_t>(shape.window, 1) + 1));
}

INSTANTIATE_TEST_SUITE_P(Shapes, OrderedWorkTest,
                         ::testing::Values(Shape{"none", 0, 4, 4}, Shape{"one", 1, 4, 4},
                                           Shape{"single_worker", 200, 1, 3},
                                           Shape{"many_workers_small_window", 500, 8, 2},
                                           Shape{"window_of_zero_means_one", 50, 4, 0},
                                           Shape{"more_workers_than_jobs", 3, 16, 16}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OrderedWork, ConsumerStopsTheRun)
{
    std::atomic<std::size_t> produced{0};
    std::size_t consumed = 0;
    const bool completed = RunOrdered<int>(
        10000, 4, 8,
        [&](std::size_t i) {
            ++produced;
            return static_cast<int>(i);
        },
        [&](std::size_t, int&) { return ++consumed < 5; });
    EXPECT_FALSE(completed);
    EXPECT_EQ(consumed, 5u);
    // No job starts beyond the window once the consumer stopped.
    EXPECT_LE(produced.load(), 5u + 8u);
}

TEST(OrderedWork, AJobsExceptionReachesTheCallerInItsTurn)
{
    std::size_t consumed = 0;
    EXPECT_THROW(RunOrdered<int>(
                     100, 4, 4,
                     [](std::size_t i) {
                         if (i == 10)
                             throw std::runtime_error("job 10");
                         return static_cast<int>(i);
                     },
                     [&](std::size_t, int&) {
                         ++consumed;
                         return true;
                     }),
                 std::runtime_error);
    EXPECT_EQ(consumed, 10u);
}

TEST(OrderedWork, WaitingRunsOnTheCallingThreadWhileASlowJobWorks)
{
    const std::thread::id caller = std::this_thread::get_id();
    int waits = 0;
    RunOrdered<int>(
        1, 2, 2,
        [](std::size_t) {
            std::this_thread::sleep_for(WaitingInterval * 4);
            return 0;
        },
        [](std::size_t, int&) { return true; },
        [&] {
            EXPECT_EQ(std::this_thread::get_id(), caller);
            ++waits;
        });
    EXPECT_GE(waits, 1);
}

}  // namespace
