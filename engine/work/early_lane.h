// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <vector>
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
//
// Long jobs are started and consumed in the same order, and at most `held` are between
// the two, so the k-th long job's result waits in slot k % held of a ring made up front:
// nothing is allocated while the run goes, on a worker or on the calling thread.
template <typename Slot>
class EarlyLane {
public:
    EarlyLane(const EarlyJobs& early, std::size_t jobCount)
        : jobs(early),
          count(jobCount),
          mostRunning(std::max<std::size_t>(early.running, 1)),
          mostHeld(std::max<std::size_t>(early.held, 1)),
          next(early.isEarly ? 0 : jobCount),
          slots(early.isEarly ? mostHeld : 0)
    {
    }

    // A long job taken, and the slot its result is to wait in.
    struct Taken {
        std::size_t job;
        Slot* slot;
    };

    bool IsEarly(std::size_t job) const { return jobs.isEarly && jobs.isEarly(job); }

    // The long job a worker should start now, if any; it counts as running and held from
    // here. The lane's order only moves on.
    std::optional<Taken> Take()
    {
        while (next < count && !IsEarly(next))
            ++next;
        if (next < count && running < mostRunning && held < mostHeld) {
            ++running;
            ++held;
            return Taken{next++, &slots[taken++ % mostHeld]};
        }
        return std::nullopt;
    }
    // Every long job has been started.
    bool AllTaken() const { return next >= count; }
    // A long job's produce has returned or thrown; it no longer runs, but is held.
    void Finished() { --running; }

    // Where the result of the next long job to be consumed waits.
    Slot& NextToConsume() { return slots[consumed % mostHeld]; }
    // That job has been consumed: its slot is empty again and it is no longer held.
    void Release()
    {
        slots[consumed++ % mostHeld] = Slot();
        --held;
    }

private:
    const EarlyJobs& jobs;
    const std::size_t count;
    const std::size_t mostRunning;
    const std::size_t mostHeld;
    std::size_t next;  // the next of the lane's order; short jobs are passed over
    std::size_t running = 0;
    std::size_t held = 0;      // started and not yet consumed
    std::size_t taken = 0;     // long jobs started so far
    std::size_t consumed = 0;  // long jobs consumed so far
    std::vector<Slot> slots;   // the ring
};
