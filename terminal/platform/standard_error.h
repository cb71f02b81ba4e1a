// SPDX-License-Identifier: MIT
#pragma once

namespace terminal::platform {

// Whether standard error goes to a terminal (where a progress line may be redrawn in
// place), not to a file or a pipe.
bool StandardErrorIsTerminal();

}  // namespace terminal::platform
