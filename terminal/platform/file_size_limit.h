// SPDX-License-Identifier: MIT
#pragma once

namespace terminal::platform {

// From now on a write past the process's file-size limit (ulimit -f) fails as any other
// write that finds no room, so that the run says so, removes its temporary files and
// ends with its status, instead of the system ending the program by a signal.
void FailWritesPastFileSizeLimit();

}  // namespace terminal::platform
