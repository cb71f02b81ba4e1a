// SPDX-License-Identifier: MIT
#include "engine/work/ordered_work.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Shape {
    const char* name;
    std::size_t count;
    unsigned workers;
    std::size_t window;
    std::size_t earlyEvery = 0;  // every earlyEvery-th job is a long one; 0: none
    std::size_t earlyRunning = 1;
    std::size_t earlyHeld = 1;
};

class OrderedWorkTest : public ::testing::TestWithParam<Shape> {};

// Raises most to now when now is more.
void KeepMost(std::atomic<int>& most, int now)
{
    int seen = most.load();
    while (now > seen && !most.compare_exchange_weak(seen, now)) {
    }
}

// Jobs finish out of order (later ones sooner); results must still arrive in order, each
// job runs once, never more than the window of them and the long ones held (and the one
// being consumed) exist at once, and never more long ones run than allowed.
TEST_P(OrderedWorkTest, ConsumesInOrderWithinTheWindow)
{
    const Shape shape = GetParam();
    const auto isEarly = [&shape](std::size_t i) {
        return shape.earlyEvery != 0 && i % shape.earlyEvery == shape.earlyEvery - 1;
    };
    EarlyJobs early;
    if (shape.earlyEvery != 0)
        early = {isEarly, shape.earlyRunning, shape.earlyHeld};
    std::vector<std::atomic<int>> runs(shape.count);
    std::atomic<int> alive{0};
    std::atomic<int> mostAlive{0};
    std::atomic<int> earlyRunning{0};
    std::atomic<int> mostEarlyRunning{0};
    std::string consumed;
    std::string expected;
    for (std::size_t i = 0; i < shape.count; ++i)
        expected += std::to_string(i) + ",";

    const bool completed = RunOrdered<std::string>(
        shape.count, shape.workers, shape.window,
        [&](std::size_t i) {
            ++runs[i];
            KeepMost(mostAlive, ++alive);
            if (isEarly(i))
                KeepMost(mostEarlyRunning, ++earlyRunning);
            std::this_thread::sleep_for(std::chrono::microseconds((shape.count - i) % 7 * 50));
            if (isEarly(i))
                --earlyRunning;
            return std::to_string(i) + ",";
        },
        [&](std::size_t i, std::string& result) {
            EXPECT_EQ(result, std::to_string(i) + ",");
            consumed += result;
            --alive;
            return true;
        },
        {}, early);

    EXPECT_TRUE(completed);
    EXPECT_EQ(consumed, expected);
    for (std::size_t i = 0; i < shape.count; ++i)
        EXPECT_EQ(runs[i].load(), 1) << "job " << i;
    const std::size_t held = shape.earlyEvery != 0 ? std::max<std::size_t>(shape.earlyHeld, 1) : 0;
    EXPECT_LE(mostAlive.load(),
              static_cast<int>(std::max<std::size_t>(shape.window, 1) + held + 1));
    EXPECT_LE(mostEarlyRunning.load(),
              static_cast<int>(std::max<std::size_t>(shape.earlyRunning, 1)));
}

// Each job is told the number of the worker running it: below the workers asked for (one
// when none is), and never given to two jobs running at once, so that state kept per
// number needs no lock. Results still come in order.
TEST_P(OrderedWorkTest, WorkerNumbersAreTheirsAlone)
{
    const Shape shape = GetParam();
    const unsigned numbers = std::max(shape.workers, 1u);
    std::vector<std::atomic<int>> running(numbers);
    std::atomic<int> outOfRange{0};
    std::atomic<int> shared{0};
    std::size_t consumed = 0;

    const bool completed = RunOrdered<std::size_t>(
        shape.count, shape.workers, shape.window,
        [&](std::size_t i, unsigned worker) {
            if (worker >= numbers) {
                ++outOfRange;
                return i;
            }
            if (++running[worker] != 1)
                ++shared;
            std::this_thread::sleep_for(std::chrono::microseconds(i % 5 * 40));
            --running[worker];
            return i;
        },
        [&](std::size_t i, std::size_t& result) {
            EXPECT_EQ(result, i);
            ++consumed;
            return true;
        });

    EXPECT_TRUE(completed);
    EXPECT_EQ(consumed, shape.count);
    EXPECT_EQ(outOfRange.load(), 0);
    EXPECT_EQ(shared.load(), 0);
}

INSTANTIATE_TEST_SUITE_P(Shapes, OrderedWorkTest,
                         ::testing::Values(Shape{"none", 0, 4, 4}, Shape{"one", 1, 4, 4},
                                           Shape{"single_worker", 200, 1, 3},
                                           Shape{"many_workers_small_window", 500, 8, 2},
                                           Shape{"window_of_zero_means_one", 50, 4, 0},
                                           Shape{"more_workers_than_jobs", 3, 16, 16},
                                           Shape{"some_long_jobs", 300, 8, 4, 10, 3, 5},
                                           Shape{"every_job_long", 200, 8, 4, 1, 2, 3},
                                           Shape{"long_jobs_one_held", 200, 4, 2, 3, 4, 1},
                                           Shape{"long_jobs_single_worker", 100, 1, 2, 5, 1, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

// With a window of two, job 90 would not start before job 88 is consumed; as a long job
// it starts at once, while job 0 is still waiting to be consumed.
TEST(OrderedWork, ALongJobFarDownStartsAtOnce)
{
    std::mutex mutex;
    std::condition_variable changed;
    bool longJobStarted = false;
    bool startedBeforeTheFirstResult = false;
    const bool completed = RunOrdered<int>(
        100, 4, 2,
        [&](std::size_t i) {
            if (i == 90) {
                std::lock_guard<std::mutex> lock(mutex);
                longJobStarted = true;
                changed.notify_all();
            }
            return static_cast<int>(i);
        },
        [&](std::size_t i, int&) {
            if (i == 0) {
                std::unique_lock<std::mutex> lock(mutex);
                startedBeforeTheFirstResult = changed.wait_for(
                    lock, std::chrono::seconds(10), [&] { return longJobStarted; });
            }
            return true;
        },
        {}, EarlyJobs{[](std::size_t i) { return i == 90; }, 1, 1});
    EXPECT_TRUE(completed);
    EXPECT_TRUE(startedBeforeTheFirstResult);
}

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
