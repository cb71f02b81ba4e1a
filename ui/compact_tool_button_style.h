// SPDX-License-Identifier: MIT
#pragma once

class QStyle;

// The application's style, except that a tool button asks only for the room its picture
// and its caption beside it are drawn in. The toolkit's own
// preferred size adds a blank on each side of the caption and the style's padding, more
// than the window's fixed places give. One shared instance, owned by the application.
QStyle* CompactToolButtonStyle();
