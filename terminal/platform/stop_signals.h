// SPDX-License-Identifier: MIT
#pragma once

class ArchiveEngine;

namespace terminal::platform {

// While alive, Ctrl-C, the request to terminate and a hang-up ask the engine to stop
// instead of ending the program, so that its run removes its temporary files and leaves
// earlier files as they were. Blocking reads (a password being typed) return Interrupted.
// A signal ignored when the program started (nohup, a background job) stays ignored. One
// at a time.
class StopSignals {
public:
    explicit StopSignals(ArchiveEngine& engine);
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // The number of the signal that came, or 0.
    int Caught() const;
    // The exit status for a run that the caught signal stopped: 128 + its number.
    int ExitStatus() const { return 128 + Caught(); }
};

// For a run that a caught signal stopped (exitStatus 128 + the number of one that
// StopSignals handles), once it has cleaned up: ends the program by that signal, so that
// a calling shell sees the signal, not an ordinary exit, and a script stops on Ctrl-C as
// well; the shell reports 128 + N. Returns for any other status.
void EndByStoppingSignal(int exitStatus);

}  // namespace terminal::platform
