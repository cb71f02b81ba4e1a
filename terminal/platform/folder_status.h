// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace terminal::platform {

// Whether path names a folder, following links.
bool FolderAt(const std::string& path);

// Makes the folder path and the folders missing above it, each with the mode the umask
// leaves of 0777 (as mkdir -p does). False, with the system's reason, when one cannot be
// made or something that is no folder is in the way.
bool MakeFolders(const std::string& path, std::string& reason);

}  // namespace terminal::platform
