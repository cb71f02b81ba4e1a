// SPDX-License-Identifier: MIT
#include "terminal/platform/standard_output.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/platform/posix/write_all.h"

namespace terminal::platform {
namespace {

int lastFailure = 0;

bool Noted(bool succeeded)
{
    if (!succeeded)
        lastFailure = errno != 0 ? errno : EIO;
    return succeeded;
}

}  // namespace

bool WriteStandardOutput(std::string_view text)
{
    errno = 0;
    return Noted(WriteAll(STDOUT_FILENO, text.data(), text.size()));
}

bool CloseStandardOutput()
{
    // An interrupted close has still closed the descriptor on the systems this runs on,
    // and reports nothing about the data.
    return Noted(close(STDOUT_FILENO) == 0 || errno == EINTR);
}

std::string StandardOutputFailure()
{
    return lastFailure == 0 ? std::string() : std::strerror(lastFailure);
}

}  // namespace terminal::platform
