// SPDX-License-Identifier: MIT
#pragma once

#include <signal.h>

#include <iterator>

class ArchiveEngine;

namespace terminal {

// While alive, Ctrl-C, SIGTERM and SIGHUP ask the engine to stop instead of ending the
// program, so that its run removes its temporary files and leaves earlier files as they
// were. Blocking reads (a password being typed) return EINTR. One at a time.
class StopSignals {
public:
    explicit StopSignals(ArchiveEngine& engine);
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // The signal that came, or 0.
    int Caught() const;
    // The exit status for a run that the caught signal stopped: 128 + its number.
    int ExitStatus() const { return 128 + Caught(); }

    static constexpr int Handled[] = {SIGINT, SIGTERM, SIGHUP};

private:
    struct sigaction previous[std::size(Handled)];
};

// For a run that a caught signal stopped (exitStatus 128 + one of Handled), once it has
// cleaned up: ends the program by that signal, so that a calling shell sees the signal,
// not an ordinary exit, and a script stops on Ctrl-C as well; the shell reports 128 + N.
// Returns for any other status.
void EndByStoppingSignal(int exitStatus);

}  // namespace terminal
