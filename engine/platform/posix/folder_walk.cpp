// SPDX-License-Identifier: MIT
#include "engine/platform/folder_walk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "engine/platform/held_folder.h"
#include "engine/platform/posix/identity_of.h"

namespace platform {

namespace {

// Of a folder's entries, as many as fit are read at once.
constexpr std::size_t ListingBufferBytes = 32 * 1024;

ItemStatus StatusOf(const struct stat& status)
{
    ItemStatus item;
    if (S_ISREG(status.st_mode))
        item.kind = ItemKind::File;
    else if (S_ISDIR(status.st_mode))
        item.kind = ItemKind::Folder;
    else if (S_ISLNK(status.st_mode))
        item.kind = ItemKind::Link;
    item.size = status.st_size > 0 ? static_cast<std::uint64_t>(status.st_size) : 0;
    item.bits = static_cast<Permissions>(status.st_mode) & AccessBits;
    item.modified = static_cast<std::int64_t>(status.st_mtime);
    item.identity = IdentityOf(status);
    return item;
}

// The target of the link name in folder, of any length. False when it cannot be read.
bool ReadLinkTarget(int folder, const char* name, std::string& target)
{
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t length = readlinkat(folder, name, buffer.data(), buffer.size());
        if (length < 0)
            return false;
        // readlink neither terminates nor tells about truncation: grow until it fits.
        if (static_cast<std::size_t>(length) < buffer.size()) {
            target.assign(buffer.data(), static_cast<std::size_t>(length));
            return true;
        }
        buffer.resize(buffer.size() * 2);
    }
}

// Looks name up in folder; false when it has gone (nothing to list), and error set when
// it could not be looked at for another reason.
bool LookAt(int folder, const char* name, FolderItem& item, bool& error)
{
    struct stat status;
    if (fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW) != 0) {
        error = errno != ENOENT;
        return false;
    }
    item.name = name;
    item.status = StatusOf(status);
    if (item.status.kind == ItemKind::Link && !ReadLinkTarget(folder, name, item.linkTarget)) {
        error = errno != ENOENT;
        return false;
    }
    return true;
}

}  // namespace

std::optional<ItemStatus> StatusAt(const std::string& path)
{
    struct stat status;
    if (stat(path.c_str(), &status) != 0)
        return std::nullopt;
    return StatusOf(status);
}

std::optional<std::vector<FolderItem>> ItemsOf(const HeldFolder& folder)
{
    if (!folder.IsOpen())
        return std::nullopt;
    const int held = static_cast<int>(folder.Handle());
    // A description of its own ("." opened again, not a dup), so that reading it moves no
    // position that another listing of the same held folder shares. Read with getdents64
    // itself: a walk lists thousands of folders, and a directory stream would look at
    // each description three more times first.
    const int listed = openat(held, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listed < 0)
        return std::nullopt;
    std::vector<FolderItem> items;
    std::vector<char> buffer(ListingBufferBytes);
    bool error = false;
    while (!error) {
        const ssize_t length = getdents64(listed, buffer.data(), buffer.size());
        if (length <= 0) {
            error = length < 0;
            break;
        }
        for (ssize_t at = 0; at < length && !error;) {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer.data() + at);
            at += entry->d_reclen;
            if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
                continue;
            FolderItem item;
            if (LookAt(held, entry->d_name, item, error))
                items.push_back(std::move(item));
        }
    }
    close(listed);
    if (error)
        return std::nullopt;
    std::sort(items.begin(), items.end(),
              [](const FolderItem& a, const FolderItem& b) { return a.name < b.name; });
    return items;
}

std::string ResolvedLastPart(const std::string& path)
{
    const std::unique_ptr<char, decltype(&std::free)> resolved(realpath(path.c_str(), nullptr),
                                                               &std::free);
    if (!resolved)
        return {};
    const std::string full(resolved.get());
    return full.substr(full.rfind('/') + 1);
}

}  // namespace platform
