// SPDX-License-Identifier: MIT
#include "terminal/platform/stop_signals.h"

#include <poll.h>
#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <iterator>

#include "engine/archive_engine.h"
#include "terminal/platform/posix/stop_signal_wait.h"

namespace terminal::platform {
namespace {

// Turns SIGINT, SIGTERM and SIGHUP into a request that the engine stop, so that the run can end in
// its own way. While a StopSignals lives, its handler notes the signal in caughtSignal and calls
// RequestStop; WaitReadableUnlessStopped checks the same note while waiting for input.
// EndByStoppingSignal then ends the process by the signal itself, so that its parent sees that
// cause.
constexpr int Handled[] = {SIGINT, SIGTERM, SIGHUP};

// One StopSignals at a time: what it replaced, and where it sends the stop.
struct sigaction previous[std::size(Handled)];
std::atomic<ArchiveEngine*> stoppedEngine{nullptr};
volatile std::sig_atomic_t caughtSignal = 0;
static_assert(std::atomic<ArchiveEngine*>::is_always_lock_free, "used in a signal handler");

extern "C" void RequestStopOnSignal(int number)
{
    // The first signal is the one kept; later ones still reach the engine.
    if (caughtSignal == 0)
        caughtSignal = number;
    if (ArchiveEngine* engine = stoppedEngine.load())
        engine->RequestStop();
}

}  // namespace

StopSignals::StopSignals(ArchiveEngine& engine)
{
    // The note and the engine are set before the handler that uses them is installed.
    caughtSignal = 0;
    stoppedEngine.store(&engine);
    struct sigaction action {};
    action.sa_handler = RequestStopOnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a read waiting for a password returns
    for (std::size_t i = 0; i < std::size(Handled); ++i) {
        sigaction(Handled[i], nullptr, &previous[i]);
        // A signal ignored at the start, as under nohup, stays ignored.
        if (previous[i].sa_handler != SIG_IGN)
            sigaction(Handled[i], &action, nullptr);
    }
}

StopSignals::~StopSignals()
{
    for (std::size_t i = 0; i < std::size(Handled); ++i)
        sigaction(Handled[i], &previous[i], nullptr);
    stoppedEngine.store(nullptr);
}

int StopSignals::Caught() const
{
    return caughtSignal;
}

bool WaitReadableUnlessStopped(int descriptor)
{
    sigset_t stopping;
    sigemptyset(&stopping);
    for (const int number : Handled)
        sigaddset(&stopping, number);
    sigset_t before;
    pthread_sigmask(SIG_BLOCK, &stopping, &before);
    pollfd wanted{descriptor, POLLIN, 0};
    // ppoll puts the earlier mask back and waits in one step, so a signal held since the check of
    // caughtSignal ends it with EINTR. Another error leaves the loop too and returns true, so that
    // the caller's read meets it.
    while (caughtSignal == 0 && ppoll(&wanted, 1, nullptr, &before) < 0 && errno == EINTR) {
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return caughtSignal == 0;
}

void EndByStoppingSignal(int exitStatus)
{
    // The status is 128 plus the signal's number: 130 gives 2, SIGINT, while 1 gives -127, which
    // is not in Handled.
    const int number = exitStatus - 128;
    if (std::find(std::begin(Handled), std::end(Handled), number) == std::end(Handled))
        return;
    // Death by a signal skips the flushing of stdio buffers that a normal exit does.
    std::fflush(nullptr);
    std::signal(number, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, number);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    std::raise(number);
}

}  // namespace terminal::platform
