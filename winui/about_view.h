// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

namespace winui {

// The read-only view of the About document: the package picture, the text with its
// links underlined in blue, wrapped to the view's width and scrolled vertically. As in the
// Qt window, a link shows its target and following it changes nothing: the targets are
// web pages, and the document stays as it is.
HWND CreateAboutView(HWND parent, int id, UINT dpi);

}  // namespace winui
