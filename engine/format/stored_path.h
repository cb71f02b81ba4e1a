// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>

// The one rule for a stored path, applied by the writer to what it stores and by every
// reader to what it finds: one or more parts between single '/', none empty, "."
// or "..", none longer than MostPartBytes; at most MostPathBytes in all; no NUL, tab,
// line feed or other control character, and no '\'. Characters that only some systems
// cannot hold in a file name (':' and the like) are those systems' readers' business.
namespace format {

constexpr std::size_t MostPartBytes = 255;
constexpr std::size_t MostPathBytes = 4095;

bool IsStorablePath(const std::string& path);
// IsStorablePath(folder + "/" + name) for a folder that is storable, looking at name only:
// a walk asks it of every item, whose folders' paths are as long as the tree is deep.
bool IsStorableInside(const std::string& folder, const std::string& name);

}  // namespace format
