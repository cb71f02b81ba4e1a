// SPDX-License-Identifier: MIT
#include "terminal/platform/file_size_limit.h"

namespace terminal::platform {

// Windows has no per-process file-size limit and no signal for one: a write that finds no
// room already fails as a write, so there is nothing to change.
void FailWritesPastFileSizeLimit()
{
}

}  // namespace terminal::platform
