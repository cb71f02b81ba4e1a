// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

namespace winui {

// The password field shows its characters while it is being edited and masks them once
// it loses the focus; typing into a masked field starts it afresh, so that a masked
// password is never shown again.
void UsePasswordEcho(HWND edit);

}  // namespace winui
