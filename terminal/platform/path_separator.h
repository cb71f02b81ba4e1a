// SPDX-License-Identifier: MIT
#pragma once

namespace terminal::platform {

// Whether a backslash in a path separates its parts, as on Windows, where no name holds one:
// there a message shows it as it is, not written out as an escape.
bool BackslashSeparatesPaths();

}  // namespace terminal::platform
