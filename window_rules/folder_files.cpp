// SPDX-License-Identifier: MIT
#include "window_rules/folder_files.h"

#include <optional>
#include <utility>

#include "engine/platform/folder_walk.h"
#include "engine/platform/held_folder.h"

namespace {

// Every regular file under folder, depth first; false once found refuses one. Holds one
// descriptor per level of the path, not one per folder of the tree.
template <typename Found>
bool WalkHeld(const HeldFolder& folder, const std::string& prefix, Found& found)
{
    const std::optional<std::vector<platform::FolderItem>> items = platform::ItemsOf(folder);
    // A folder whose items cannot be read counts as empty; false is kept for a stop asked for by
    // found.
    if (!items)
        return true;
    for (const platform::FolderItem& item : *items) {
        if (item.status.kind == platform::ItemKind::File) {
            if (!found(prefix + item.name, item.status.size))
                return false;
        } else if (item.status.kind == platform::ItemKind::Folder) {
            // Under prefix "a/", folder b is walked with "a/b/", so its file c is reported as
            // "a/b/c"; a folder that does not open is skipped.
            HeldFolder child;
            if (folder.OpenChild(item.name, child) == HeldFolder::OpenResult::Opened &&
                !WalkHeld(child, prefix + item.name + "/", found))
                return false;
        }
    }
    return true;
}

}  // namespace

// walker is declared last, so the lock, queue and flags exist before its thread starts; folder is
// captured by value because the caller's string may be gone by then.
FolderFiles::FolderFiles(const std::string& folder)
    : walker([this, folder] { Walk(folder); })
{
}

FolderFiles::~FolderFiles()
{
    {
        // Set under the lock, so that the change cannot fall between Found's check and its wait,
        // where the wake-up would be lost.
        const std::lock_guard<std::mutex> guard(lock);
        stopping = true;
    }
    roomLeft.notify_all();
    walker.join();
}

void FolderFiles::Walk(const std::string& folder)
{
    HeldFolder top;
    if (HeldFolder::OpenChosen(folder, top) == HeldFolder::OpenResult::Opened) {
        auto found = [this](const std::string& path, std::uint64_t size) {
            return Found(File{path, size});
        };
        WalkHeld(top, std::string(), found);
    }
    // Reached also when the folder did not open, so that Finished turns true there too.
    const std::lock_guard<std::mutex> guard(lock);
    walked = true;
}

bool FolderFiles::Found(File file)
{
    std::unique_lock<std::mutex> guard(lock);
    roomLeft.wait(guard, [this] { return stopping || found.size() < Backlog; });
    if (stopping)
        return false;
    found.push_back(std::move(file));
    return true;
}

std::vector<FolderFiles::File> FolderFiles::Take(std::size_t most)
{
    std::vector<File> taken;
    {
        const std::lock_guard<std::mutex> guard(lock);
        while (taken.size() < most && !found.empty()) {
            taken.push_back(std::move(found.front()));
            found.pop_front();
        }
    }
    roomLeft.notify_all();
    return taken;
}

bool FolderFiles::Finished()
{
    const std::lock_guard<std::mutex> guard(lock);
    // An empty queue alone may only mean that the walk is behind.
    return walked && found.empty();
}
