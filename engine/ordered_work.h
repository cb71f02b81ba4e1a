// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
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
// Besides the result being consumed, at most `window` jobs are running or waiting to be
// consumed at a time, which bounds the memory of a run whatever `count` is. When consume returns false no new job
// starts; jobs already running finish and their results are dropped. An exception thrown
// by produce reaches the caller when its result's turn comes. When no thread can be
// started, the jobs run on the calling thread. While the calling thread waits for a
// result it calls waiting() about every WaitingInterval (to report progress that workers
// count, from the one thread that may report). Returns false when consume stopped the run.
constexpr std::chrono::milliseconds WaitingInterval{100};

template <typename Result>
bool RunOrdered(std::size_t count, unsigned workers, std::size_t window,
                const std::function<Result(std::size_t)>& produce,
                const std::function<bool(std::size_t, Result&)>& consume,
                const std::function<void()>& waiting = {})
{
    if (window == 0)
        window = 1;
    if (workers == 0)
        workers = 1;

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
    std::vector<Slot> slots(window);
    std::size_t nextJob = 0;
    std::size_t nextConsumed = 0;
    bool stopping = false;

    auto work = [&] {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            jobAvailable.wait(lock, [&] {
                return stopping || nextJob >= count || nextJob < nextConsumed + window;
            });
            if (stopping || nextJob >= count)
                return;
            const std::size_t job = nextJob++;
            lock.unlock();
            std::optional<Result> result;
            std::exception_ptr error;
            try {
                result.emplace(produce(job));
            } catch (...) {
                error = std::current_exception();
            }
            lock.lock();
            Slot& slot = slots[job % window];
            slot.result = std::move(result);
            slot.error = error;
            slot.ready = true;
            if (job == nextConsumed)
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
                Slot& slot = slots[i % window];
                while (!resultReady.wait_for(lock, WaitingInterval, [&] { return slot.ready; })) {
                    if (waiting) {
                        lock.unlock();
                        waiting();
                        lock.lock();
                    }
                }
                result = std::move(slot.result);
                error = slot.error;
                slot = Slot();
                ++nextConsumed;
                jobAvailable.notify_one();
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
