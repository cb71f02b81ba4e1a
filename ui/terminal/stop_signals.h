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

}  // namespace terminal
