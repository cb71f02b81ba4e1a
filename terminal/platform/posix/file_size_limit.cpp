// SPDX-License-Identifier: MIT
#include "terminal/platform/file_size_limit.h"

#include <csignal>

namespace terminal::platform {

// Ignored, SIGXFSZ is not sent: the write returns EFBIG instead.
void FailWritesPastFileSizeLimit()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace terminal::platform
