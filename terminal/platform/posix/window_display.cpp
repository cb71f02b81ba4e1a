// SPDX-License-Identifier: MIT
#include "terminal/platform/window_display.h"

#include <cstdlib>

namespace terminal::platform {
namespace {

// Asks the environment alone: no connection to a display server is tried, so a DISPLAY left from
// an ended session still counts.
bool Set(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value;
}

}  // namespace

bool DisplayForWindow()
{
    return Set("DISPLAY") || Set("WAYLAND_DISPLAY") || Set("QT_QPA_PLATFORM");
}

}  // namespace terminal::platform
