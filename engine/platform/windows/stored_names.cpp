// SPDX-License-Identifier: MIT
#include "engine/platform/stored_names.h"

#include <algorithm>
#include <climits>
#include <optional>

#include "engine/platform/windows/wide_path.h"
#include "engine/text/windows_names.h"

namespace platform {

// Settles questions about names and paths the way Windows treats them: whether a name can be held,
// when two names count as one, and how paths are joined and split. Text comes in and goes out as
// UTF-8; ComparedName alone passes through UTF-16 here, since the system's case mapping works on
// wide text. Splitting accepts both slashes, while joining puts in backslashes.
bool CanHoldName(const std::string& name)
{
    return WindowsCanHoldName(name);
}

bool NamesIgnoreCase()
{
    return true;
}

std::string ComparedName(const std::string& name)
{
    // A name that is not valid UTF-8, is empty or is too long for an int comes back unchanged; the
    // mapping call takes no zero length.
    const std::optional<std::wstring> wide = windows::Utf16(name);
    if (!wide || wide->empty() || wide->size() > static_cast<std::size_t>(INT_MAX))
        return name;
    const int length = static_cast<int>(wide->size());
    // Upper case, as the file system's own table compares names, for every locale alike.
    const int mapped = LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, wide->data(),
                                     length, nullptr, 0, nullptr, nullptr, 0);
    if (mapped <= 0)
        return name;
    // The first call only measured. The length was passed explicitly, so the count includes no
    // terminating null.
    std::wstring folded(static_cast<std::size_t>(mapped), L'\0');
    if (LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, wide->data(), length,
                      folded.data(), mapped, nullptr, nullptr, 0) != mapped)
        return name;
    return windows::Utf8(folded);
}

std::string JoinPath(const std::string& folder, const std::string& name)
{
    return folder + '\\' + name;
}

std::string LastPartOfPath(const std::string& path)
{
    const std::size_t separator = path.find_last_of("/\\");
    // A path that ends in a separator gives an empty name.
    if (separator != std::string::npos)
        return path.substr(separator + 1);
    // "C:a.txt": a.txt in the drive's current folder.
    const bool drive = path.size() >= 2 && path[1] == ':' &&
                       ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
    return drive ? path.substr(2) : path;
}

std::string PathInFolder(const std::string& path, std::string_view storedPath)
{
    std::string inside(storedPath);
    std::replace(inside.begin(), inside.end(), '/', '\\');
    // A separator is added only where path lacks one: "out" and "out\" both give "out\a\b" for
    // "a/b".
    const bool ends = !path.empty() && (path.back() == '/' || path.back() == '\\');
    return ends ? path + inside : path + '\\' + inside;
}

}  // namespace platform
