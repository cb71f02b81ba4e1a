// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

namespace program::platform {

// Why the part did not load: the program carries none that can be loaded, it could be put
// neither in memory nor in a private file (error: where, and the system's reason), or the
// system's loader refused it (error: the loader's reason, which names a missing library).
enum class WindowPartFailure { Damaged, NotPlaced, NotLoaded };

// entry: the address of the named function; null where the part could not be loaded, and
// failure and error then say why.
struct LoadedWindowPart {
    void* entry = nullptr;
    WindowPartFailure failure = WindowPartFailure::NotLoaded;
    std::string error;
};

// Loads the shared object whose bytes are image, always through /proc/self/fd of its own
// open descriptor: a nameless file in memory, or where the system refuses that, a private
// file made exclusively in a new folder of its own (0700), whose name and folder are removed
// before it is loaded. The folder is made under $XDG_RUNTIME_DIR only when that is a folder,
// no link, owned by this user and of mode 0700; else under /tmp. Never by a search, never
// by a name in a folder, never from beside the program. The part stays loaded until the
// process ends.
LoadedWindowPart LoadWindowPart(const std::vector<unsigned char>& image, const char* entryName);

}  // namespace program::platform
