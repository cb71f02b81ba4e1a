// SPDX-License-Identifier: MIT
#include "engine/format/stored_path.h"

namespace format {

namespace {

bool IsRefusedCharacter(unsigned char c)
{
    return c < 0x20 || c == 0x7f || c == '\\';
}

bool IsStorablePart(const std::string& path, std::size_t begin, std::size_t end)
{
    const std::size_t length = end - begin;
    if (length == 0 || length > MostPartBytes)
        return false;
    const bool dots = path[begin] == '.' && (length == 1 || (length == 2 && path[begin + 1] == '.'));
    return !dots;
}

}  // namespace

bool IsStorablePath(const std::string& path)
{
    if (path.empty() || path.size() > MostPathBytes || path.front() == '/')
        return false;
    std::size_t partBegin = 0;
    for (std::size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') {
            if (!IsStorablePart(path, partBegin, i))
                return false;
            partBegin = i + 1;
        } else if (IsRefusedCharacter(static_cast<unsigned char>(path[i]))) {
            return false;
        }
    }
    return true;
}

bool IsStorableInside(const std::string& folder, const std::string& name)
{
    if (folder.size() + 1 + name.size() > MostPathBytes || !IsStorablePart(name, 0, name.size()))
        return false;
    for (const char c : name)
        if (c == '/' || IsRefusedCharacter(static_cast<unsigned char>(c)))
            return false;
    return true;
}

}  // namespace format
