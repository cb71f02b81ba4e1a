// SPDX-License-Identifier: MIT
#include "engine/format/stored_path.h"

#include <string_view>

namespace format {

namespace {

bool IsRefusedCharacter(unsigned char c)
{
    return c < 0x20 || c == 0x7f || c == '\\';
}

// One part of a stored path, '/' aside: 1 to MostPartBytes bytes, neither "." nor "..", no
// refused character.
bool IsStorablePart(std::string_view part)
{
    if (part.empty() || part.size() > MostPartBytes || part == "." || part == "..")
        return false;
    for (const char c : part)
        if (IsRefusedCharacter(static_cast<unsigned char>(c)))
            return false;
    return true;
}

}  // namespace

bool IsStorablePath(const std::string& path)
{
    if (path.size() > MostPathBytes)
        return false;
    // An empty path, a leading or trailing '/' and "//" each make an empty part.
    std::string_view rest(path);
    for (;;) {
        const std::size_t slash = rest.find('/');
        if (!IsStorablePart(rest.substr(0, slash)))
            return false;
        if (slash == std::string_view::npos)
            return true;
        rest.remove_prefix(slash + 1);
    }
}

bool IsStorableInside(const std::string& folder, const std::string& name)
{
    return folder.size() + 1 + name.size() <= MostPathBytes &&
           name.find('/') == std::string::npos && IsStorablePart(name);
}

}  // namespace format
