// SPDX-License-Identifier: MIT
#pragma once

namespace terminal::platform {

// Whether one of the console events (Ctrl-C, Ctrl-Break) came while the StopSignals that
// is alive has been.
bool StopCaught();

// While alive, a console event also cancels the calling thread's blocking read (a
// password being typed or piped), which then fails with ERROR_OPERATION_ABORTED. Only
// around such reads: a cancelled read elsewhere would be a failure, not a stop.
class StoppableRead {
public:
    StoppableRead();
    ~StoppableRead();
    StoppableRead(const StoppableRead&) = delete;
    StoppableRead& operator=(const StoppableRead&) = delete;
};

}  // namespace terminal::platform
