// SPDX-License-Identifier: MIT
#include "engine/platform/stored_names.h"

namespace platform {

// Stateless answers for a system whose names are compared exactly, so only the path functions
// compute anything.
bool CanHoldName(const std::string&)
{
    return true;
}

bool NamesIgnoreCase()
{
    return false;
}

std::string ComparedName(const std::string& name)
{
    return name;
}

std::string JoinPath(const std::string& folder, const std::string& name)
{
    return folder + '/' + name;
}

std::string LastPartOfPath(const std::string& path)
{
    // Without a '/', rfind gives npos and npos + 1 wraps to 0, so the whole path returns; "a/b/"
    // gives an empty string.
    return path.substr(path.rfind('/') + 1);
}

std::string PathInFolder(const std::string& path, std::string_view storedPath)
{
    return !path.empty() && path.back() == '/' ? path + std::string(storedPath)
                                               : path + '/' + std::string(storedPath);
}

}  // namespace platform
