// SPDX-License-Identifier: MIT
#include "terminal/platform/folder_status.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace terminal::platform {

// Tests for, makes and removes folders. MakeFolders relies on FolderAt to accept folders already
// there, and the list it fills lets RemoveEmptyFolders undo its work.
bool FolderAt(const std::string& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool MakeFolders(const std::string& path, std::vector<std::string>& made, std::string& reason)
{
    // Each prefix that ends before a slash, then the whole path.
    for (std::size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
        const std::string part = path.substr(0, end);
        // For "a//b" the prefixes are "a", "a/" and "a//b"; the middle one repeats the first and
        // is skipped, as is a lone "/".
        if (!part.empty() && part.back() != '/') {
            if (mkdir(part.c_str(), 0777) == 0) {
                made.push_back(part);
            } else if (errno != EEXIST || !FolderAt(part)) {
                reason = std::strerror(errno == EEXIST ? ENOTDIR : errno);
                return false;
            }
        }
        if (end == std::string::npos)
            return true;
    }
}

void RemoveEmptyFolders(const std::vector<std::string>& made)
{
    // A parent can be empty only once its child is gone. rmdir refuses a folder with contents,
    // which therefore stays.
    for (auto folder = made.rbegin(); folder != made.rend(); ++folder)
        rmdir(folder->c_str());
}

}  // namespace terminal::platform
