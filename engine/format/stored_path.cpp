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
    return path.compare(begin, length, ".") != 0 && path.compare(begin, length, "..") != 0;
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

}  // namespace format
