// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

namespace terminal::platform {

// Whether path names a folder, following links.
bool FolderAt(const std::string& path);

// Makes the folder path and the folders missing above it, each with the mode the umask
// leaves of 0777 (as mkdir -p does); made: those it made, the outermost first. False,
// with the system's reason, when one cannot be made or something that is no folder is
// in the way.
bool MakeFolders(const std::string& path, std::vector<std::string>& made, std::string& reason);

// Removes the folders of made that are empty, the innermost first: what MakeFolders made
// for a run that unpacked nothing.
void RemoveEmptyFolders(const std::vector<std::string>& made);

}  // namespace terminal::platform
