// SPDX-License-Identifier: MIT
#include "terminal/platform/folder_status.h"

#include <sys/stat.h>

namespace terminal::platform {

// A path that stat cannot look up, such as a dangling link, counts as no folder.
bool FolderAt(const std::string& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace terminal::platform
