// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/file_permissions.h"

class HeldFolder;

// What the writer learns of the things it is given and of what lies in a folder.
namespace platform {

// Other: a device, a FIFO or a socket.
enum class ItemKind { File, Folder, Link, Other };

struct ItemStatus {
    ItemKind kind = ItemKind::Other;
    std::uint64_t size = 0;
    Permissions bits = 0;        // AccessBits only
    std::int64_t modified = 0;   // seconds since 1970, negative before
    FileIdentity identity;
};

struct FolderItem {
    std::string name;  // one part
    ItemStatus status;
    std::string linkTarget;  // a link's target, as it is written in the link (POSIX)
};

// What is at path, following links (so never a Link); none when nothing is there or it
// cannot be looked at.
std::optional<ItemStatus> StatusAt(const std::string& path);

// The last part of path's resolved form, links followed ("photos" for "photos/", and for
// "." inside photos); empty when it cannot be resolved or is a root.
std::string ResolvedLastPart(const std::string& path);

// The items of the folder, in byte order of their names, without "." and ".."; links
// are not followed. An item that goes while it is looked at is left out; one whose name
// this system cannot hold (CanHoldName: on Windows, a name another system made) is listed
// by its name alone, not looked at (kind Other). On Windows a link or junction has no
// target (it is not read). None when the folder cannot be read. Several threads may list
// one held folder at once.
std::optional<std::vector<FolderItem>> ItemsOf(const HeldFolder& folder);

}  // namespace platform
