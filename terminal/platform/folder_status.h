// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace terminal::platform {

// Whether path names a folder, following links.
bool FolderAt(const std::string& path);

}  // namespace terminal::platform
