// SPDX-License-Identifier: MIT
#include "engine/work/thread_group.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <ostream>
#include <thread>
#include <vector>

#include "engine/work/spread_parts.h"

namespace {

struct Numbered {
    const char* name;
    unsigned count;
};

void PrintTo(const Numbered& numbered, std::ostream* out) { *out << numbered.name; }

class ThreadGroupTest : public ::testing::TestWithParam<Numbered> {};

// Each number runs once, on a thread other than the caller's, and all have run when Join
// returns; the group is empty then, and a second Join has nothing to wait for.
TEST_P(ThreadGroupTest, RunsEachNumberOnceAndJoinsThemAll)
{
    const unsigned count = GetParam().count;
    std::vector<std::atomic<int>> runs(count);
    std::atomic<int> onCaller{0};
    const std::thread::id caller = std::this_thread::get_id();
    ThreadGroup group;
    const unsigned started = group.StartNumbered(count, [&](unsigned number) {
        if (std::this_thread::get_id() == caller)
            ++onCaller;
        ++runs[number];
    });
    EXPECT_EQ(started, count);
    EXPECT_EQ(group.Empty(), count == 0);
    group.Join();
    EXPECT_TRUE(group.Empty());
    group.Join();
    for (unsigned number = 0; number < count; ++number)
        EXPECT_EQ(runs[number].load(), 1) << "number " << number;
    EXPECT_EQ(onCaller.load(), 0);
}

INSTANTIATE_TEST_SUITE_P(Counts, ThreadGroupTest,
                         ::testing::Values(Numbered{"none", 0}, Numbered{"one", 1},
                                           Numbered{"four", 4}, Numbered{"many", 32}),
                         [](const ::testing::TestParamInfo<Numbered>& info) {
                             return info.param.name;
                         });

// The threads run at once (each waits for all the others to have started), and a group
// that goes waits for the threads it still has.
TEST(ThreadGroup, RunsItsThreadsAtOnceAndJoinsWhenItGoes)
{
    constexpr unsigned Count = 4;
    std::mutex mutex;
    std::condition_variable allThere;
    unsigned there = 0;
    std::atomic<unsigned> finished{0};
    {
        ThreadGroup group;
        for (unsigned i = 0; i < Count; ++i)
            ASSERT_TRUE(group.Start([&] {
                std::unique_lock<std::mutex> lock(mutex);
                if (++there == Count)
                    allThere.notify_all();
                allThere.wait(lock, [&] { return there == Count; });
                ++finished;
            }));
    }
    EXPECT_EQ(finished.load(), Count);
}

struct Spread {
    const char* name;
    std::size_t count;
    std::size_t lanes;
    std::size_t refused;  // the part that covers this index returns false; count: none
};

void PrintTo(const Spread& spread, std::ostream* out) { *out << spread.name; }

class SpreadPartsTest : public ::testing::TestWithParam<Spread> {};

// The parts cover [0, count) exactly once, at most lanes of them, and SpreadParts is
// false exactly when a part was.
TEST_P(SpreadPartsTest, CoversEachIndexOnceInAtMostLanesParts)
{
    const Spread spread = GetParam();
    std::vector<std::atomic<int>> covered(spread.count);
    std::atomic<std::size_t> parts{0};
    const bool all = SpreadParts(spread.count, spread.lanes, [&](std::size_t first, std::size_t end) {
        ++parts;
        for (std::size_t i = first; i < end; ++i)
            ++covered[i];
        return !(first <= spread.refused && spread.refused < end);
    });
    for (std::size_t i = 0; i < spread.count; ++i)
        EXPECT_EQ(covered[i].load(), 1) << "index " << i;
    EXPECT_LE(parts.load(), std::max<std::size_t>(spread.lanes, 1));
    EXPECT_EQ(all, spread.refused >= spread.count);
}

INSTANTIATE_TEST_SUITE_P(Shapes, SpreadPartsTest,
                         ::testing::Values(Spread{"empty", 0, 4, 0},
                                           Spread{"oneLane", 10, 1, 10},
                                           Spread{"fewerThanLanes", 3, 4, 3},
                                           Spread{"unevenParts", 10, 4, 10},
                                           Spread{"lastPartRefused", 10, 4, 9},
                                           Spread{"firstPartRefused", 10, 4, 0}),
                         [](const ::testing::TestParamInfo<Spread>& info) {
                             return info.param.name;
                         });

}  // namespace
