// SPDX-License-Identifier: MIT
#include "engine/platform/stored_names.h"

namespace platform {

// Names pass through unchanged here: none is refused, case counts, and joining only puts a slash
// between the parts.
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

}  // namespace platform
