// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

namespace winui {

// Shows a What's This text in a small framed window at the point (screen coordinates),
// over owner, until the next click or key.
void ShowWhatsThis(HWND owner, const char* text, POINT at, HFONT font);

}  // namespace winui
