// SPDX-License-Identifier: MIT
#pragma once

namespace terminal::platform {

// Whether the environment gives the window somewhere to show: DISPLAY, WAYLAND_DISPLAY or
// QT_QPA_PLATFORM set and not empty.
bool DisplayForWindow();

}  // namespace terminal::platform
