// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <functional>
#include <string>

// Brackets the part of a run that is timed: setup before Start and checks after Stop
// are not counted.
class Stopwatch {
public:
    void Start() { begin = std::chrono::steady_clock::now(); }
    void Stop() { end = std::chrono::steady_clock::now(); }
    double Seconds() const { return std::chrono::duration<double>(end - begin).count(); }

private:
    std::chrono::steady_clock::time_point begin{};
    std::chrono::steady_clock::time_point end{};
};

struct Measurement {
    bool ok = false;         // the child ended normally and its work reported success
    std::string failure;     // why not, when !ok
    double seconds = 0;      // what the work's stopwatch measured
    double peakMiB = 0;      // the child's peak resident memory above its start (VmHWM)
};

// Runs work in a child process of its own, so that each run's peak memory is its own
// and no run inherits another's heap. The child resets its peak resident memory to what
// it holds at the start, runs work, and sends the time, the outcome and the peak above
// that start back through a pipe: what the child shares of the benchmark's own memory
// (a million-file tree's description, say) is not the run's. work returns false on failure (after saying why on stderr).
Measurement MeasureInChild(const std::function<bool(Stopwatch&)>& work);

// As MeasureInChild, for a run that must succeed: throws std::runtime_error naming the run
// when it does not.
Measurement MeasureOrThrow(const std::string& name, const std::function<bool(Stopwatch&)>& work);
