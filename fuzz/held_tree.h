// SPDX-License-Identifier: MIT
#pragma once

// A folder's tree walked and removed through held descriptors, never by a whole path: a
// stored path may be longer than any path the system takes whole, and a folder the
// extractor made under it must still be seen and removed.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

namespace fuzz {

// The names in the folder held by folder, "." and ".." left out; empty when it cannot be
// read.
inline std::vector<std::string> NamesIn(int folder)
{
    std::vector<std::string> names;
    const int listed = dup(folder);
    DIR* listing = listed >= 0 ? fdopendir(listed) : nullptr;
    if (listing == nullptr) {
        if (listed >= 0)
            close(listed);
        return names;
    }
    while (const dirent* entry = readdir(listing)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    closedir(listing);
    return names;
}

// Calls visit with the status (not following links) of every item under folder, depth
// first, going into folders only, each opened to its owner first (the archive may have
// made it unreadable); false when an item cannot be read.
inline bool VisitTree(int folder, const std::function<void(const struct stat&)>& visit)
{
    bool read = true;
    for (const std::string& name : NamesIn(folder)) {
        struct stat status {};
        if (fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
            read = false;
            continue;
        }
        visit(status);
        if (!S_ISDIR(status.st_mode))
            continue;
        fchmodat(folder, name.c_str(), S_IRWXU, 0);
        const int inner =
            openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        read = inner >= 0 && VisitTree(inner, visit) && read;
        if (inner >= 0)
            close(inner);
    }
    return read;
}

// Removes everything under folder (the folder itself stays); false when something stays.
inline bool EmptyTree(int folder)
{
    bool emptied = true;
    for (const std::string& name : NamesIn(folder)) {
        if (unlinkat(folder, name.c_str(), 0) == 0)
            continue;
        const int inner =
            openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        emptied = inner >= 0 && EmptyTree(inner) && emptied;
        if (inner >= 0)
            close(inner);
        emptied = unlinkat(folder, name.c_str(), AT_REMOVEDIR) == 0 && emptied;
    }
    return emptied;
}

}  // namespace fuzz
