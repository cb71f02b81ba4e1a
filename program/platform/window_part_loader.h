// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

namespace program::platform {

// entry: the address of the named function; null where the part could not be loaded, and
// error then holds the loader's reason.
struct LoadedWindowPart {
    void* entry = nullptr;
    std::string error;
};

// Loads the shared object whose bytes are image, from memory: a nameless file in memory
// opened through /proc/self/fd, or where that fails a private file made exclusively in a
// folder of its own (0700) under $XDG_RUNTIME_DIR or /tmp and removed at once after
// loading. Never by a search, never from beside the program. The part stays loaded until
// the process ends.
LoadedWindowPart LoadWindowPart(const std::vector<unsigned char>& image, const char* entryName);

}  // namespace program::platform
