// SPDX-License-Identifier: MIT
#include "window_rules/file_list_rule.h"

#include <optional>

#include "engine/platform/folder_walk.h"

// Both functions examine the path anew through StatusAt. ListingOf gives anything but a folder its
// reported size, so a kind that IsArchivablePath refuses still comes out as Sized; without a
// status, it returns Unexaminable.
ListedPath ListingOf(const std::string& path)
{
    const std::optional<platform::ItemStatus> status = platform::StatusAt(path);
    if (!status)
        return {};
    if (status->kind == platform::ItemKind::Folder)
        return {ListedPath::Kind::Folder, 0};
    return {ListedPath::Kind::Sized, status->size};
}

bool IsArchivablePath(const std::string& path)
{
    const std::optional<platform::ItemStatus> status = platform::StatusAt(path);
    return status &&
           (status->kind == platform::ItemKind::File || status->kind == platform::ItemKind::Folder);
}
