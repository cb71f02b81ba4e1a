// SPDX-License-Identifier: MIT
#include "terminal/platform/standard_output.h"

#include <unistd.h>

#include <cerrno>

#include "engine/platform/posix/write_all.h"

namespace terminal::platform {

bool WriteStandardOutput(std::string_view text)
{
    return WriteAll(STDOUT_FILENO, text.data(), text.size());
}

bool CloseStandardOutput()
{
    // An interrupted close has still closed the descriptor on the systems this runs on,
    // and reports nothing about the data.
    return close(STDOUT_FILENO) == 0 || errno == EINTR;
}

}  // namespace terminal::platform
