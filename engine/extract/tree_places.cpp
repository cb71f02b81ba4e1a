// SPDX-License-Identifier: MIT
#include "engine/extract/tree_places.h"

#include "engine/extract/entry_plan.h"
#include "engine/run/engine_texts.h"

namespace {

// Folders on the way are made open to all, less the umask: the folder's own bits come
// after its content, so that a read-only folder still takes its files.
constexpr platform::Permissions WayFolderMode = 0777;

}  // namespace

const HeldFolder* ReachFolder(const HeldFolder& root, const std::vector<std::string>& parts,
                              std::size_t count, HeldFolder& holder)
{
    const HeldFolder* at = &root;
    for (std::size_t i = 0; i < count; ++i) {
        HeldFolder next;
        const HeldFolder::OpenResult opened = at->MakeChild(parts[i], WayFolderMode, next);
        if (opened != HeldFolder::OpenResult::Opened && opened != HeldFolder::OpenResult::Made)
            return nullptr;
        holder = std::move(next);
        at = &holder;
    }
    return at;
}

void MakeLinks(const HeldFolder& root, const std::vector<format::SymbolicLinkRecord>& links,
               platform::Existing existing, CappedMessages& messages)
{
    for (const format::SymbolicLinkRecord& link : links) {
        const std::vector<std::string> parts = PartsOf(link.path);
        HeldFolder holder;
        const HeldFolder* parent = ReachFolder(root, parts, parts.size() - 1, holder);
        if (!parent ||
            parent->MakeSymbolicLink(parts.back(), link.target, existing) ==
                HeldFolder::LinkResult::Failed)
            messages.Show(engine_text::CannotBeExtracted(link.path));
    }
}

void FinishFolders(const HeldFolder& root, const std::vector<format::FolderRecord>& folders,
                   platform::Permissions umask, CappedMessages& messages)
{
    for (const format::FolderRecord& folder : folders) {
        const std::vector<std::string> parts = PartsOf(folder.path);
        HeldFolder holder;
        const HeldFolder* made = ReachFolder(root, parts, parts.size(), holder);
        // A time before 1970 or after 2038 is kept where the file system can hold it;
        // where it cannot, the folder is still there with its content.
        if (!made || !made->SetPermissions(folder.bits & platform::AccessBits & ~umask))
            messages.Show(engine_text::CannotBeExtracted(folder.path));
        else
            made->SetModificationTime(folder.time);
    }
}
