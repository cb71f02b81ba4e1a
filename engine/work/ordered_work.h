// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

// Runs produce(i) for every i in [0, count) on up to `workers` threads and hands each
// result to consume(i, result) on the calling thread, strictly in the order of i. So the
// work spreads over the cores while everything the user sees (messages, progress, the
// order of bytes in a file) comes from one thread in one order.
//
// Besides the result being consumed, at most `window` jobs (and early.held long ones,
// below) are running or waiting to be consumed at a time, which bounds the memory of a
// run whatever `count` is. When consume returns false no new job starts; jobs already
// running finish and their results are dropped. An exception thrown by produce reaches
// the caller when its result's turn comes. When no thread can be started, the jobs run
// on the calling thread. While the calling thread waits for a result it calls waiting()
// about every WaitingInterval (to report progress that workers count, from the one
// thread that may report). Returns false when consume stopped the run.
//
// Long jobs (those for which early.isEarly holds) need not wait for the window: they
// start in their own order, before the others, on at most early.running workers at a
// time and with at most early.held of them started and not yet consumed. So a long job
// far down the order is done, or nearly, when the calling thread comes to it, instead of
// holding it up while the short jobs after it wait, and the other workers keep the short
// jobs coming meanwhile.
constexpr std::chrono::milliseconds WaitingInterval{100};

struct EarlyJobs {
    std::function<bool(std::size_t)> isEarly;  // empty: no job starts early
    std::size_t running = 1;                   // long jobs on workers at a time
    std::size_t held = 1;                      // long jobs started and not yet consumed
};

template <typename Result>
bool RunOrdered(std::size_t count, unsigned workers, std::size_t window,
                const std::function<Result(std::size_t)>& produce,
                const std::function<bool(std::size_t, Result&)>& consume,
                const std::function<void()>& waiting = {}, const EarlyJobs& early = {})
{
    if (window == 0)
        window = 1;
    if (workers == 0)
        workers = 1;
    const std::size_t mostEarlyRunning = std::max<std::size_t>(early.running, 1);
    const std::size_t mostEarlyHeld = std::max<std::size_t>(early.held, 1);
    const auto isEarly = [&early](std::size_t job) { return early.isEarly && early.isEarly(job); };

    struct Slot {
        std::optional<Result> result;
        std::exception_ptr error;
        bool ready = false;
    };
    std::mutex mutex;
    // Two conditions, so that a finished job wakes only the caller and a consumed result
    // only one worker: with many workers and small jobs, waking everyone on every change
    // costs more than the jobs.
    std::condition_variable jobAvailable;
    std::condition_variable resultReady;
    std::vector<Slot> slots(window);  // the window's jobs, by job % window
    std::map<std::size_t, Slot> earlySlots;
    std::size_t nextJob = 0;    // the next of the window's order; early jobs are passed over
    std::size_t nextEarly = early.isEarly ? 0 : count;
    std::size_t earlyRunning = 0;
    std::size_t earlyHeld = 0;  // started early and not yet consumed
    std::size_t nextConsumed = 0;
    bool stopping = false;

    // Under the lock: the job a worker should start now, if any. Both orders only move on.
    auto takeJob = [&]() -> std::optional<std::size_t> {
        while (nextEarly < count && !isEarly(nextEarly))
            ++nextEarly;
        if (nextEarly < count && earlyRunning < mostEarlyRunning && earlyHeld < mostEarlyHeld) {
            ++earlyRunning;
            ++earlyHeld;
            return nextEarly++;
        }
        while (nextJob < count && isEarly(nextJob))
            ++nextJob;
        if (nextJob < count && nextJob < nextConsumed + window)
            return nextJob++;
        return std::nullopt;
    };
    auto allTaken = [&] { return nextEarly >= count && nextJob >= count; };
    auto slotOf = [&](std::size_t job) -> Slot& {
        return isEarly(job) ? earlySlots[job] : slots[job % window];
    };

    auto work = [&] {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            std::optional<std::size_t> job;
            while (!stopping && !(job = takeJob()) && !allTaken())
                jobAvailable.wait(lock);
            if (stopping || !job)
                return;
            lock.unlock();
            std::optional<Result> result;
            std::exception_ptr error;
            try {
                result.emplace(produce(*job));
            } catch (...) {
                error = std::current_exception();
            }
            lock.lock();
            if (isEarly(*job))
                --earlyRunning;
            Slot& slot = slotOf(*job);
            slot.result = std::move(result);
            slot.error = error;
            slot.ready = true;
            if (*job == nextConsumed)
                resultReady.notify_one();
        }
    };

    std::vector<std::thread> threads;
    const std::size_t wanted = std::min<std::size_t>(workers, count);
    for (std::size_t i = 0; i < wanted; ++i) {
        try {
            threads.emplace_back(work);
        } catch (const std::system_error&) {
            break;
        }
    }
    auto stopAndJoin = [&] {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        jobAvailable.notify_all();
        for (std::thread& thread : threads)
            thread.join();
    };

    bool completed = true;
    try {
        for (std::size_t i = 0; i < count; ++i) {
            std::optional<Result> result;
            std::exception_ptr error;
            if (threads.empty()) {
                try {
                    result.emplace(produce(i));
                } catch (...) {
                    error = std::current_exception();
                }
            } else {
                std::unique_lock<std::mutex> lock(mutex);
                Slot& slot = slotOf(i);
                while (!resultReady.wait_for(lock, WaitingInterval, [&] { return slot.ready; })) {
                    if (waiting) {
                        lock.unlock();
                        waiting();
                        lock.lock();
                    }
                }
                result = std::move(slot.result);
                error = slot.error;
                ++nextConsumed;
                if (isEarly(i)) {
                    earlySlots.erase(i);
                    --earlyHeld;
                    // Room for an early job and for one more of the window's.
                    jobAvailable.notify_all();
                } else {
                    slot = Slot();
                    jobAvailable.notify_one();
                }
            }
            if (error)
                std::rethrow_exception(error);
            if (!consume(i, *result)) {
                completed = false;
                break;
            }
        }
    } catch (...) {
        stopAndJoin();
        throw;
    }
    stopAndJoin();
    return completed;
}
