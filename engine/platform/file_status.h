// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// The size of the regular file at path, following links; none when nothing is there or
// it is not a regular file (a folder, a device, a FIFO).
std::optional<std::uint64_t> RegularFileSize(const std::string& path);

// The size of whatever is at path, following links (a folder's own size included); none
// when nothing is there or it cannot be looked at.
std::optional<std::uint64_t> SizeAt(const std::string& path);

// Whether anything at all is at path (a file, a folder, a dangling link); a link there is
// not followed.
bool SomethingAt(const std::string& path);

}  // namespace platform
