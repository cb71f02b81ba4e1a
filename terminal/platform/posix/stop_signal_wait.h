// SPDX-License-Identifier: MIT
#pragma once

namespace terminal::platform {

// Waits until descriptor has something to read (or its end), unless one of StopSignals'
// signals comes first or came already: then returns false. The signals are let in only
// while waiting, so one that comes just before the wait still ends it. Other signals do
// not end the wait.
bool WaitReadableUnlessStopped(int descriptor);

}  // namespace terminal::platform
