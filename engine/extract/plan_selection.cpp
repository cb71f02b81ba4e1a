// SPDX-License-Identifier: MIT
#include "engine/extract/plan_selection.h"

#include <utility>

// Cuts a finished plan down to what the selection asks for, in place; a selection of everything
// leaves it untouched. Entries stay in the list and are only marked, so their positions still
// match the index, while links, folders and refused items are filtered into new lists. The order
// matters: Selects runs over all names of each kind before OnTheWay is asked, because the folders
// on the way depend on which PATHs have matched.
void NarrowPlan(ExtractionPlan& plan, PathSelection& selection)
{
    if (selection.Everything())
        return;
    for (PlannedEntry& planned : plan.entries) {
        if (selection.Selects(*planned.name))
            continue;
        // Whatever refusal the entry had before gives way to NotAsked.
        planned.inflatable = false;
        planned.refusal = EntryOutcome::NotAsked;
        planned.pieceLengths = nullptr;
    }
    std::vector<format::SymbolicLinkRecord> links;
    for (format::SymbolicLinkRecord& link : plan.links)
        if (selection.Selects(link.path))
            links.push_back(std::move(link));
    plan.links = std::move(links);
    // Asked for first, so that every PATH's match is known before the ways to them.
    std::vector<char> folderAsked(plan.folders.size());
    for (std::size_t i = 0; i < plan.folders.size(); ++i)
        folderAsked[i] = selection.Selects(plan.folders[i].path);
    std::vector<char> refusedAsked(plan.refusedItems.size());
    for (std::size_t i = 0; i < plan.refusedItems.size(); ++i)
        refusedAsked[i] = selection.Selects(plan.refusedItems[i].name);

    std::vector<format::FolderRecord> folders;
    std::vector<char> leftEmpty;
    for (std::size_t i = 0; i < plan.folders.size(); ++i) {
        if (!folderAsked[i] && !selection.OnTheWay(plan.folders[i].path))
            continue;
        folders.push_back(std::move(plan.folders[i]));
        // foldersLeftEmpty runs parallel to folders by position, so both are filtered in the same
        // step.
        leftEmpty.push_back(plan.foldersLeftEmpty[i]);
    }
    plan.folders = std::move(folders);
    plan.foldersLeftEmpty = std::move(leftEmpty);
    std::vector<RefusedItem> refused;
    for (std::size_t i = 0; i < plan.refusedItems.size(); ++i) {
        RefusedItem& item = plan.refusedItems[i];
        // A refused link leads to nothing else, so only a refused folder is kept for lying on the
        // way.
        if (refusedAsked[i] || (!item.isLink && selection.OnTheWay(item.name)))
            refused.push_back(std::move(item));
    }
    plan.refusedItems = std::move(refused);
}
