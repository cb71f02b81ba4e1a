// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace terminal::platform {

// Standard output written straight to the system, each write checked: no buffer sits
// between, whose failure could go unseen once its bytes were dropped.

// Writes all of text, going on after short writes and interruptions. False when the
// system refuses (a full disk, a device error, a closed pipe while SIGPIPE is ignored).
bool WriteStandardOutput(std::string_view text);

// Closes standard output; nothing is written after it. False when the system reports an
// error at the close, as a file system that writes late may for an earlier write.
bool CloseStandardOutput();

// The system's words for the last failure of the two above ("No space left on device").
std::string StandardOutputFailure();

}  // namespace terminal::platform
