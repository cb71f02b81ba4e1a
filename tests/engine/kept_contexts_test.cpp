// SPDX-License-Identifier: MIT
#include "engine/work/kept_contexts.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Context {
    int uses = 0;
};

std::atomic<int> made{0};
std::atomic<int> freed{0};
std::atomic<bool> makingFails{false};

Context* Make()
{
    if (makingFails)
        return nullptr;
    ++made;
    return new Context;
}

void Free(Context* context)
{
    ++freed;
    delete context;
}

using Kept = work::KeptContexts<Context, Make, Free>;

struct Threads {
    const char* name;
    unsigned threads;
    unsigned leasesEach;
};

void PrintTo(const Threads& row, std::ostream* out) { *out << row.name; }

class KeptContextsTest : public ::testing::TestWithParam<Threads> {
protected:
    void SetUp() override
    {
        made = 0;
        freed = 0;
        makingFails = false;
    }
};

// No context is held by two leases at once; contexts are made only while every kept one is
// taken (never more than the threads), kept ones are used again, and every one is freed
// once, when the pool ends; threads that have ended leave nothing behind.
TEST_P(KeptContextsTest, LendsEachContextToOneAtATimeAndFreesEachOnce)
{
    const Threads row = GetParam();
    {
        Kept kept;
        std::mutex guard;
        std::set<Context*> held;
        bool sharedAtOnce = false;
        std::vector<std::thread> threads;
        for (unsigned thread = 0; thread < row.threads; ++thread)
            threads.emplace_back([&] {
                for (unsigned lease = 0; lease < row.leasesEach; ++lease) {
                    const Kept::Lease taken(kept);
                    Context* const context = taken.context();
                    {
                        const std::lock_guard<std::mutex> lock(guard);
                        sharedAtOnce |= !held.insert(context).second;
                    }
                    ++context->uses;
                    std::this_thread::yield();
                    const std::lock_guard<std::mutex> lock(guard);
                    held.erase(context);
                }
            });
        for (std::thread& thread : threads)
            thread.join();
        EXPECT_FALSE(sharedAtOnce);
        EXPECT_GE(made, 1);
        EXPECT_LE(made, static_cast<int>(row.threads));
        EXPECT_EQ(freed, 0);
        // Kept ones are used again: the thread that asks next takes one of them.
        const Kept::Lease again(kept);
        EXPECT_GT(again.context()->uses, 0);
    }
    EXPECT_EQ(freed.load(), made.load());
}

INSTANTIATE_TEST_SUITE_P(Threads, KeptContextsTest,
                         ::testing::Values(Threads{"OneThread", 1, 50}, Threads{"FourThreads", 4, 200},
                                           Threads{"SixteenThreads", 16, 100}),
                         [](const ::testing::TestParamInfo<Threads>& info) {
                             return std::string(info.param.name);
                         });

// A context that cannot be made is no context: the lease says so, and nothing is kept or freed.
TEST(KeptContexts, ALeaseWithoutAContextKeepsNothing)
{
    made = 0;
    freed = 0;
    makingFails = true;
    {
        Kept kept;
        const Kept::Lease lease(kept);
        EXPECT_EQ(lease.context(), nullptr);
    }
    makingFails = false;
    EXPECT_EQ(made, 0);
    EXPECT_EQ(freed, 0);
}

}  // namespace
