// SPDX-License-Identifier: MIT
#include "terminal/platform/path_separator.h"

namespace terminal::platform {

bool BackslashSeparatesPaths()
{
    return true;
}

}  // namespace terminal::platform
