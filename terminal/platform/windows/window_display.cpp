// SPDX-License-Identifier: MIT
#include "terminal/platform/window_display.h"

namespace terminal::platform {

// On Windows the window is a program of its own (winui/), which decides itself where it
// shows and calls the terminal face only for options. The terminal face built alone has
// no window to show: a start without options says how to unpack in the console.
bool DisplayForWindow()
{
    return false;
}

}  // namespace terminal::platform
