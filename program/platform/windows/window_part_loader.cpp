// SPDX-License-Identifier: MIT
#include "program/platform/window_part_loader.h"

namespace program::platform {

// On Windows no window part is carried or loaded: the window is the window program's own
// (winui/), linked into it, and the terminal face never opens it.
LoadedWindowPart LoadWindowPart(const std::vector<unsigned char>&, const char*)
{
    LoadedWindowPart part;
    part.error = "the window on Windows is the window program's own, not a part the terminal loads";
    return part;
}

}  // namespace program::platform
