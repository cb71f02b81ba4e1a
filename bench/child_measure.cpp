// SPDX-License-Identifier: MIT
#include "bench/child_measure.h"

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <stdexcept>
#include <string>

#include "bench/posix_file.h"
#include "engine/platform/posix/write_all.h"

namespace {

// Measures one run in a forked child and brings its figures back through a pipe. The child resets
// its peak memory, runs the work with a stopwatch, writes one ChildReport as raw bytes and exits;
// both ends are the same program, so the layout agrees. The parent reads the report first, then
// reaps the child, and builds the Measurement from the exit status and the report together.
struct ChildReport {
    int ok;
    double seconds;
    long peakKiB;
};

// A "Name:   1234 kB" line of /proc/self/status, in KiB; -1 when it is missing.
long StatusKiB(const char* name)
{
    std::ifstream status("/proc/self/status");
    const std::string prefix = std::string(name) + ":";
    // The colon in the prefix keeps a longer field name from matching. For "VmRSS:   1234 kB" stol
    // skips the blanks and stops at the unit, giving 1234.
    for (std::string line; std::getline(status, line);)
        if (line.compare(0, prefix.size(), prefix) == 0)
            return std::stol(line.substr(prefix.size()));
    return -1;
}

// Sets the peak resident memory back to the current one (Linux 4.0 and later). Where
// that is refused, the peak covers the child's whole life, which only overstates it.
void ResetPeakMemory()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

[[noreturn]] void RunChild(int reportFd, const std::function<bool(Stopwatch&)>& work)
{
    ResetPeakMemory();
    const long startKiB = StatusKiB("VmRSS");
    ChildReport report{};
    Stopwatch stopwatch;
    // A std::exception becomes a report with ok = 0, so the parent can tell a failed run from a
    // child that died.
    try {
        report.ok = work(stopwatch) ? 1 : 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "run failed: %s\n", error.what());
        report.ok = 0;
    }
    report.seconds = stopwatch.Seconds();
    // A start of 5000 KiB and a peak of 9096 report 4096. A missing start reads -1 and is raised
    // to 0, so it adds nothing to the peak.
    report.peakKiB = StatusKiB("VmHWM") - std::max(startKiB, 0L);
    std::fflush(stderr);
    // _exit skips the exit handlers and static destructors copied from the parent, and flushes no
    // stdio buffers, hence the explicit flush of stderr before it.
    _exit(WriteAll(reportFd, &report, sizeof report) ? 0 : 1);
}

}  // namespace

Measurement MeasureInChild(const std::function<bool(Stopwatch&)>& work)
{
    Measurement measurement;
    int fds[2];
    if (pipe(fds) != 0) {
        measurement.failure = std::string("pipe: ") + std::strerror(errno);
        return measurement;
    }
    // Whatever the parent has buffered must not be written twice.
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) {
        measurement.failure = std::string("fork: ") + std::strerror(errno);
        close(fds[0]);
        close(fds[1]);
        return measurement;
    }
    if (child == 0) {
        close(fds[0]);
        RunChild(fds[1], work);
    }

    // While the parent holds a write end, the pipe never reaches end of file, and reading from a
    // child that died silently would block.
    close(fds[1]);
    ChildReport report{};
    const bool reported = ReadFully(fds[0], &report, sizeof report);
    close(fds[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }

    // The exit code means something only after WIFEXITED, so death by signal is tested first and
    // report.ok last.
    if (WIFSIGNALED(status))
        measurement.failure = "the run was killed by signal " + std::to_string(WTERMSIG(status));
    else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !reported)
        measurement.failure = "the run ended without reporting";
    else if (!report.ok)
        measurement.failure = "the run reported a failure";
    measurement.ok = measurement.failure.empty();
    measurement.seconds = report.seconds;
    measurement.peakMiB = report.peakKiB / 1024.0;
    return measurement;
}

Measurement MeasureOrThrow(const std::string& name, const std::function<bool(Stopwatch&)>& work)
{
    Measurement measurement = MeasureInChild(work);
    if (!measurement.ok)
        throw std::runtime_error(name + ": " + measurement.failure);
    return measurement;
}
