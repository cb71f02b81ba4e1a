// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

namespace winui {

// The About dialog: the fixed document and an Ok button in a resizable window of 372 x 201
// at 96 dpi (scaled), whose children keep their fixed places. Modal over owner; returns
// when Ok, Escape or the close button has closed it. Built anew for every showing.
void ShowAboutDialog(HWND owner, UINT dpi);

}  // namespace winui
