// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <map>
#include <optional>

// Long jobs (those for which isEarly holds) need not wait for the window of the ordered
// work: they start in their own order, before the others, on at most `running` workers at
// a time and with at most `held` of them started and not yet consumed. So a long job far
// down the order is done, or nearly, when the calling thread comes to it, instead of
// holding it up while the short jobs after it wait, and the other workers keep the short
// jobs coming meanwhile.
struct EarlyJobs {
    std::function<bool(std::size_t)> isEarly;  // empty: no job starts early
    std::size_t running = 1;                   // long jobs on workers at a time
    std::size_t held = 1;                      // long jobs started and not yet consumed
};

// The early lane of one ordered run: which long job may start now, how many run and are
// held, and the slots their results wait in until the calling thread consumes them. It
// keeps no lock of its own; every call is made under the run's lock.
template <typename Slot>
class EarlyLane {
public:
    EarlyLane(const EarlyJobs& early, std::size_t jobCount)
        : jobs(early),
          count(jobCount),
          mostRunning(std::max<std::size_t>(early.running, 1)),
          mostHeld(std::max<std::size_t>(early.held, 1)),
          next(early.isEarly ? 0 : jobCount)
    {
    }

    bool IsEarly(std::size_t job) const { return jobs.isEarly && jobs.isEarly(job); }

    // The long job a worker should start now, if any; it counts as running and held from
    // here. The lane's order only moves on.
    std::optional<std::size_t> Take()
    {
        while (next < count && !IsEarly(next))
            ++next;
        if (next < count && running < mostRunning && held < mostHeld) {
            ++running;
            ++held;
            return next++;
        }
        return std::nullopt;
    }
    // Every long job has been started.
    bool AllTaken() const { return next >= count; }
    // A long job's produce has returned or thrown; it no longer runs, but is held.
    void Finished() { --running; }

    // Where the result of long job `job` waits; made on first use.
    Slot& SlotOf(std::size_t job) { return slots[job]; }
    // Long job `job` has been consumed: its slot goes and it is no longer held.
    void Release(std::size_t job)
    {
        slots.erase(job);
        --held;
    }

private:
    const EarlyJobs& jobs;
    const std::size_t count;
    const std::size_t mostRunning;
    const std::size_t mostHeld;
    std::size_t next;  // the next of the lane's order; short jobs are passed over
    std::size_t running = 0;
    std::size_t held = 0;  // started and not yet consumed
    std::map<std::size_t, Slot> slots;
};
