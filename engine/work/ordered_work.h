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
#include <vector>

#include "engine/work/early_lane.h"
#include "engine/work/thread_group.h"

// RunOrdered runs produce(i) for every i in [0, count) on up to `workers` threads and
// hands each result to consume(i, result) on the calling thread, strictly in the order of
// i. So the work spreads over the cores while everything the user sees (messages,
// progress, the order of bytes in a file) comes from one thread in one order.
//
// produce may also take the number of the worker running it, produce(i, worker): worker
// is below max(workers, 1), and no two jobs with one number run at once (jobs run on the
// calling thread, when no thread could start, all have number 0). So a caller can keep
// state per worker (buffers, folders held open) in an array of that size, without locks.
//
// Besides the result being consumed, at most `window` jobs (and early.held long ones,
// see EarlyJobs) are running or waiting to be consumed at a time, which bounds the memory
// of a run whatever `count` is. When consume returns false no new job starts; jobs
// already running finish and their results are dropped. An exception thrown by produce
// reaches the caller when its result's turn comes. When no thread can be started, the
// jobs run on the calling thread. While the calling thread waits for a result it calls
// waiting() about every WaitingInterval (to report progress that workers count, from the
// one thread that may report). Returns false when consume stopped the run.
//
//   jobs 0 .. count-1, each taken once, under the lock
//     |                                    |
//     | the window: the next short job,    | the early lane (EarlyLane): the next long
//     | while it is < consumed + window    | job, while fewer than early.running run
//     |                                    | and fewer than early.held are held
//     v                                    v
//   workers run produce(i) without the lock; a finished job wakes only the caller
//     |                                    |
//     v                                    v
//   slots[i % window]                    the early ring, in the lane's order
//     |                                    |
//     +-----------------+------------------+
//                       v
//   the calling thread waits for the slot of the next i in order (calling waiting()),
//   empties it, then rethrows the job's exception or calls consume(i, result); workers
//   that wait for room are woken once there is room for a few jobs each (and before the
//   calling thread waits itself), all at once when an early slot frees
constexpr std::chrono::milliseconds WaitingInterval{100};
// Workers that wait for room are woken once there is room for this many jobs each (or
// for half the window): waking one for every result consumed would cost the calling
// thread more than small jobs cost the workers.
constexpr std::size_t JobsPerWakening = 4;

// One ordered run as drawn above: owns the window, the early lane, the workers and the
// consumption in order. Run is called once.
template <typename Result>
class OrderedRun {
public:
    using Produce = std::function<Result(std::size_t, unsigned)>;
    using Consume = std::function<bool(std::size_t, Result&)>;

    OrderedRun(std::size_t jobCount, std::size_t windowSize, const Produce& jobProduce,
               const EarlyJobs& earlyJobs)
        : count(jobCount),
          window(std::max<std::size_t>(windowSize, 1)),
          produce(jobProduce),
          slots(window),
          early(earlyJobs, jobCount)
    {
    }

    // Consumes every result in order on the calling thread; false when consume stopped
    // the run. Returns, or throws, only once every worker has finished.
    bool Run(unsigned workers, const Consume& consume, const std::function<void()>& waiting)
    {
        StartWorkers(workers);
        bool completed = true;
        try {
            for (std::size_t i = 0; i < count; ++i) {
                Outcome outcome =
                    threads.Empty() ? Outcome::Of(produce, i, 0) : AwaitResult(i, waiting);
                if (outcome.error)
                    std::rethrow_exception(outcome.error);
                if (!consume(i, *outcome.result)) {
                    completed = false;
                    break;
                }
            }
        } catch (...) {
            StopAndJoin();
            throw;
        }
        StopAndJoin();
        return completed;
    }

private:
    // What one job's produce gave: a result, or the exception it threw.
    struct Outcome {
        std::optional<Result> result;
        std::exception_ptr error;

        static Outcome Of(const Produce& produce, std::size_t job, unsigned worker)
        {
            Outcome outcome;
            try {
                outcome.result.emplace(produce(job, worker));
            } catch (...) {
                outcome.error = std::current_exception();
            }
            return outcome;
        }
    };
    struct Slot {
        Outcome outcome;
        bool ready = false;
    };

    // Up to `workers` threads, fewer when there are fewer jobs or no more can be started
    // (the system has no thread, or no memory for one, to spare).
    void StartWorkers(unsigned workers)
    {
        const unsigned wanted =
            static_cast<unsigned>(std::min<std::size_t>(std::max(workers, 1u), count));
        threads.StartNumbered(wanted, [this](unsigned worker) { Work(worker); });
    }

    void StopAndJoin()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        jobAvailable.notify_all();
        threads.Join();
    }

    // A worker: runs the jobs it may take until none is left or the run stops. Nothing
    // here but produce allocates, so nothing but produce can throw, and that is caught.
    void Work(unsigned worker)
    {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            std::optional<Taken> taken;
            while (!stopping && !(taken = TakeJob()) && !AllTaken()) {
                ++idleWorkers;
                jobAvailable.wait(lock);
                --idleWorkers;
            }
            if (stopping || !taken)
                return;
            lock.unlock();
            Outcome outcome = Outcome::Of(produce, taken->job, worker);
            lock.lock();
            if (taken->isEarly)
                early.Finished();
            taken->slot->outcome = std::move(outcome);
            taken->slot->ready = true;
            if (taken->job == nextConsumed)
                resultReady.notify_one();
        }
    }

    // A job a worker has taken, and the slot its result is to wait in.
    struct Taken {
        std::size_t job;
        Slot* slot;
        bool isEarly;
    };

    // Under the lock: the job a worker should start now, if any, a long one first. Both
    // orders only move on.
    std::optional<Taken> TakeJob()
    {
        if (const std::optional<typename EarlyLane<Slot>::Taken> longJob = early.Take())
            return Taken{longJob->job, longJob->slot, true};
        while (nextJob < count && early.IsEarly(nextJob))
            ++nextJob;
        if (nextJob < count && nextJob < nextConsumed + window) {
            const std::size_t job = nextJob++;
            return Taken{job, &slots[job % window], false};
        }
        return std::nullopt;
    }
    bool AllTaken() const { return early.AllTaken() && nextJob >= count; }

    // Under the lock.
    void WakeIdleWorkers()
    {
        unannounced = 0;
        jobAvailable.notify_all();
    }

    // On the calling thread: waits for the outcome of `job`, calling waiting() about every
    // WaitingInterval meanwhile, and frees its slot for a job to come.
    Outcome AwaitResult(std::size_t job, const std::function<void()>& waiting)
    {
        std::unique_lock<std::mutex> lock(mutex);
        const bool isEarly = early.IsEarly(job);
        Slot& slot = isEarly ? early.NextToConsume() : slots[job % window];
        // No worker may wait for room that is there while this thread waits for it.
        if (!slot.ready && unannounced > 0)
            WakeIdleWorkers();
        while (!resultReady.wait_for(lock, WaitingInterval, [&slot] { return slot.ready; })) {
            if (waiting) {
                lock.unlock();
                waiting();
                lock.lock();
            }
        }
        Outcome outcome = std::move(slot.outcome);
        ++nextConsumed;
        if (isEarly) {
            early.Release();
            // Room for an early job and for one more of the window's.
            WakeIdleWorkers();
        } else {
            slot = Slot();
            // Busy workers find the room themselves when they finish.
            const std::size_t enough =
                std::min(idleWorkers * JobsPerWakening, std::max<std::size_t>(window / 2, 1));
            if (idleWorkers == 0)
                unannounced = 0;
            else if (++unannounced >= enough)
                WakeIdleWorkers();
        }
        return outcome;
    }

    const std::size_t count;
    const std::size_t window;
    const Produce& produce;
    std::mutex mutex;
    // Two conditions, so that a finished job wakes only the caller and consumed results
    // only the workers waiting for room: with many workers and small jobs, waking everyone
    // on every change costs more than the jobs.
    std::condition_variable jobAvailable;
    std::condition_variable resultReady;
    std::vector<Slot> slots;  // the window's jobs, by job % window
    EarlyLane<Slot> early;
    std::size_t nextJob = 0;  // the next of the window's order; long jobs are passed over
    std::size_t nextConsumed = 0;
    std::size_t idleWorkers = 0;  // waiting for a job to take
    std::size_t unannounced = 0;  // room made since idle workers were last woken
    bool stopping = false;
    ThreadGroup threads;  // the workers; last, so that they end before the rest goes
};

// The entry points; see the top of this file.
template <typename Result>
bool RunOrdered(std::size_t count, unsigned workers, std::size_t window,
                const std::function<Result(std::size_t, unsigned)>& produce,
                const std::function<bool(std::size_t, Result&)>& consume,
                const std::function<void()>& waiting = {}, const EarlyJobs& early = {})
{
    OrderedRun<Result> run(count, window, produce, early);
    return run.Run(workers, consume, waiting);
}

template <typename Result>
bool RunOrdered(std::size_t count, unsigned workers, std::size_t window,
                const std::function<Result(std::size_t)>& produce,
                const std::function<bool(std::size_t, Result&)>& consume,
                const std::function<void()>& waiting = {}, const EarlyJobs& early = {})
{
    const std::function<Result(std::size_t, unsigned)> anyWorker =
        [&produce](std::size_t job, unsigned) { return produce(job); };
    return RunOrdered<Result>(count, workers, window, anyWorker, consume, waiting, early);
}
