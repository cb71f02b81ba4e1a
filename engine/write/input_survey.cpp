// SPDX-License-Identifier: MIT
// The survey of a run's inputs: the walk of the folders named, then the two passes that
// keep one of each file and one owner of each stored name. What a walk finds is held in
// flat lists, with a few bytes per item for the passes, so that a walk of millions stays
// small.

#include "engine/write/input_survey.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <tuple>
#include <utility>

#include "engine/format/stored_path.h"
#include "engine/platform/folder_walk.h"
#include "engine/platform/held_folder.h"
#include "engine/platform/stored_names.h"
#include "engine/text/case_folding.h"
#include "engine/text/windows_names.h"
#include "engine/write/listing_ahead.h"

namespace {

enum class Kind : std::uint8_t { File, Folder, Link };

// Threads that list folders ahead of the walk, at most: a walk is mostly system calls on
// small folders, and more helpers than this contend in the kernel (for the process's
// memory map, as their listings grow) more than they list.
constexpr unsigned MostListingHelpers = 8;

// One thing found, in walk order.
struct Found {
    Kind kind;
    std::uint32_t index;  // into the list of its kind
};

std::uint16_t StoredBits(platform::Permissions bits)
{
    return static_cast<std::uint16_t>(bits & platform::AccessBits);
}

class Survey {
public:
    Survey(bool windowsNames, unsigned workers)
        : windowsNames(windowsNames),
          caseBlind(windowsNames || platform::NamesIgnoreCase()),
          listings(std::min(workers > 1 ? workers - 1 : 0, MostListingHelpers),
                   [this](const std::string& folder, const std::string& name) {
                       return StorableInside(folder, name);
                   })
    {
    }

    void AddInput(const std::string& path)
    {
        const auto input = static_cast<std::uint32_t>(result.listed.inputs.size());
        result.listed.inputs.push_back(path);
        const std::optional<platform::ItemStatus> status = platform::StatusAt(path);
        if (!status || status->kind != platform::ItemKind::Folder) {
            // Missing, or no regular file: it is listed still, and fails when it is
            // opened, as every file that cannot be read does.
            const bool isFile = status && status->kind == platform::ItemKind::File;
            std::string name = platform::LastPartOfPath(path);
            if (Storable(name))
                AddFile(input, std::move(name), isFile ? &*status : nullptr);
            else
                LeaveOut(result.listed.PathOf(input, name), UnstorableBecause(name));
            return;
        }
        if (std::find(walkedFolders.begin(), walkedFolders.end(), status->identity) !=
            walkedFolders.end())
            return;
        walkedFolders.push_back(status->identity);
        const std::string name = platform::ResolvedLastPart(path);
        const auto folder = std::make_shared<HeldFolder>();
        if (!Storable(name)) {
            LeaveOut(path, UnstorableBecause(name));
            return;
        }
        if (HeldFolder::OpenChosen(path, *folder) != HeldFolder::OpenResult::Opened) {
            LeaveOut(path, LeftOutReason::NotRegular);
            return;
        }
        const std::optional<std::vector<platform::FolderItem>> items = platform::ItemsOf(*folder);
        if (items)
            listings.ListInside(folder, *items, {input}, name);
        AddFolder(folder, items, {input}, input, name, *status);
    }

    SurveyedInputs Finish()
    {
        std::vector<bool> dropped[3] = {std::vector<bool>(result.listed.files.size()),
                                        std::vector<bool>(result.folders.size()),
                                        std::vector<bool>(result.links.size())};
        DropSameFiles(dropped[static_cast<int>(Kind::File)]);
        // One input's stored names are its paths inside, each once: only a second input
        // can take a name (and sorting a tree's names costs a walk's worth of milliseconds),
        // unless names that differ only in case are one name.
        if (result.listed.inputs.size() > 1 || caseBlind)
            DropTakenNames(dropped);
        std::vector<Found>().swap(found);
        KeepUndropped(result.listed.files, dropped[static_cast<int>(Kind::File)]);
        KeepUndropped(result.folders, dropped[static_cast<int>(Kind::Folder)]);
        KeepUndropped(result.links, dropped[static_cast<int>(Kind::Link)]);
        return std::move(result);
    }

private:
    // The stored-path rule, and for an archive bound for Windows (or made there) its name
    // rules on every part: a name Windows cannot hold is left out here, not found missing
    // there.
    bool Storable(const std::string& path) const
    {
        if (!format::IsStorablePath(path))
            return false;
        for (std::size_t start = 0;;) {
            const std::size_t slash = path.find('/', start);
            if (!CanHold(path.substr(start, slash - start)))
                return false;
            if (slash == std::string::npos)
                return true;
            start = slash + 1;
        }
    }

    // Why Storable refused a name, judged by its last part as the user reads it: a
    // tab or a line feed first, then the stored-path rule, then Windows's rule. A path
    // refused for its length alone counts as the stored-path rule's.
    LeftOutReason UnstorableBecause(const std::string& path) const
    {
        const std::string last = path.substr(path.rfind('/') + 1);
        if (last.find_first_of("\t\n") != std::string::npos)
            return LeftOutReason::TabOrLineFeedInName;
        if (!format::IsStorablePath(last) || CanHold(last))
            return LeftOutReason::UnstorableName;
        return LeftOutReason::WindowsCannotHoldName;
    }

    // Whether one part of a stored name is one the archive's recipient, and this system,
    // can hold.
    bool CanHold(const std::string& name) const
    {
        return (!windowsNames || WindowsCanHoldName(name)) && platform::CanHoldName(name);
    }

    void LeaveOut(std::string path, LeftOutReason reason)
    {
        result.leftOut.push_back({std::move(path), reason, {}});
    }

    // Storable(folder + "/" + name) for a folder found storable, looking at name only.
    bool StorableInside(const std::string& folder, const std::string& name) const
    {
        return format::IsStorableInside(folder, name) && CanHold(name);
    }

    // A file whose stored name is storable.
    void AddFile(std::uint32_t input, std::string name, const platform::ItemStatus* status)
    {
        ListedFile file;
        file.name = result.listed.names.Add(name);
        file.input = input;
        if (status) {
            file.seen = true;
            file.bits = status->bits;
            file.size = status->size;
            file.modified = status->modified;
            file.identity = status->identity;
        }
        Note(Kind::File, result.listed.files.size());
        result.listed.files.push_back(file);
    }

    // The folder at place in the walk, held as folder, with its items (none: it could not
    // be read).
    void AddFolder(const std::shared_ptr<const HeldFolder>& folder,
                   const std::optional<std::vector<platform::FolderItem>>& items,
                   const ListingAhead::Place& place, std::uint32_t input, const std::string& name,
                   const platform::ItemStatus& status)
    {
        if (!items) {
            LeaveOut(result.listed.PathOf(input, name), LeftOutReason::NotRegular);
            return;
        }
        Note(Kind::Folder, result.folders.size());
        result.folders.push_back({name, StoredBits(status.bits), status.modified});
        folderInputs.push_back(input);
        for (std::size_t i = 0; i < items->size(); ++i) {
            const platform::FolderItem& item = (*items)[i];
            std::string inside = name + '/' + item.name;
            if (!StorableInside(name, item.name)) {
                LeaveOut(result.listed.PathOf(input, inside), UnstorableBecause(item.name));
                continue;
            }
            switch (item.status.kind) {
            case platform::ItemKind::File:
                AddFile(input, std::move(inside), &item.status);
                break;
            case platform::ItemKind::Link:
                if (item.linkTarget.empty()) {
                    LeaveOut(result.listed.PathOf(input, inside), LeftOutReason::LinkNotStored);
                    break;
                }
                Note(Kind::Link, result.links.size());
                result.links.push_back({std::move(inside), item.linkTarget});
                linkInputs.push_back(input);
                break;
            case platform::ItemKind::Other:
                LeaveOut(result.listed.PathOf(input, inside), LeftOutReason::NotAFile);
                break;
            case platform::ItemKind::Folder: {
                const ListingAhead::Place childPlace = ListingAhead::Inside(place, i);
                const FolderListing child = listings.Take(childPlace, folder, item.name, inside);
                if (child.opened == HeldFolder::OpenResult::Opened)
                    AddFolder(child.folder, child.items, childPlace, input, inside, item.status);
                else
                    LeaveOut(result.listed.PathOf(input, inside), LeftOutReason::NotRegular);
                break;
            }
            }
        }
    }

    void Note(Kind kind, std::size_t index)
    {
        found.push_back({kind, static_cast<std::uint32_t>(index)});
    }

    std::string_view NameOf(Found item) const
    {
        switch (item.kind) {
        case Kind::File: return result.listed.NameOf(result.listed.files[item.index]);
        case Kind::Folder: return result.folders[item.index].path;
        case Kind::Link: break;
        }
        return result.links[item.index].path;
    }

    std::string PathOf(Found item) const
    {
        const std::uint32_t input = item.kind == Kind::File ? result.listed.files[item.index].input
                                    : item.kind == Kind::Folder ? folderInputs[item.index]
                                                                : linkInputs[item.index];
        return result.listed.PathOf(input, NameOf(item));
    }

    // Of the files with one identity, the first is kept.
    void DropSameFiles(std::vector<bool>& dropped) const
    {
        const std::vector<ListedFile>& files = result.listed.files;
        std::vector<std::uint32_t> order;
        for (std::uint32_t i = 0; i < files.size(); ++i)
            if (files[i].seen)
                order.push_back(i);
        const auto key = [&](std::uint32_t i) {
            return std::make_tuple(files[i].identity.device, files[i].identity.inode, i);
        };
        std::sort(order.begin(), order.end(),
                  [&](std::uint32_t a, std::uint32_t b) { return key(a) < key(b); });
        for (std::size_t i = 1; i < order.size(); ++i)
            if (files[order[i]].identity == files[order[i - 1]].identity)
                dropped[order[i]] = true;
    }

    // Of the things with one stored name (for Windows, one up to case: its simple case
    // folding), the first found owns it: a later folder joins an earlier one, anything else
    // is left out and named. What lies in a folder that was left out goes with it.
    void DropTakenNames(std::vector<bool> (&dropped)[3])
    {
        const auto isDropped = [&](Found item) {
            return dropped[static_cast<int>(item.kind)][item.index];
        };
        std::vector<std::uint32_t> order;
        for (std::uint32_t i = 0; i < found.size(); ++i) {
            const Found item = found[i];
            if (!isDropped(item) &&
                (item.kind != Kind::File || result.listed.files[item.index].seen))
                order.push_back(i);
        }
        // Folded copies are made only where case does not count, and only of the names sorted.
        std::vector<std::string> folded(caseBlind ? found.size() : 0);
        for (const std::uint32_t i : order)
            if (caseBlind)
                folded[i] = SimpleCaseFolded(NameOf(found[i]));
        const auto compared = [&](std::uint32_t i) {
            return caseBlind ? std::string_view(folded[i]) : NameOf(found[i]);
        };
        std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
            const int comparison = compared(a).compare(compared(b));
            return comparison != 0 ? comparison < 0 : a < b;
        });
        std::vector<std::uint32_t> taken;  // positions in found, named in walk order below
        std::vector<std::uint32_t> owners;
        std::set<std::string, std::less<>> leftOutFolders;
        for (std::size_t i = 1, owner = 0; i < order.size(); ++i) {
            const Found item = found[order[i]];
            if (compared(order[i]) != compared(order[owner])) {
                owner = i;
                continue;
            }
            dropped[static_cast<int>(item.kind)][item.index] = true;
            const Found ownerItem = found[order[owner]];
            if (item.kind == Kind::Folder && ownerItem.kind == Kind::Folder)
                continue;
            taken.push_back(order[i]);
            owners.push_back(order[owner]);
            if (item.kind == Kind::Folder)
                leftOutFolders.emplace(NameOf(item));
        }
        std::vector<std::size_t> byWalk(taken.size());
        for (std::size_t i = 0; i < byWalk.size(); ++i)
            byWalk[i] = i;
        std::sort(byWalk.begin(), byWalk.end(),
                  [&](std::size_t a, std::size_t b) { return taken[a] < taken[b]; });
        for (const std::size_t i : byWalk) {
            const bool sameName = NameOf(found[taken[i]]) == NameOf(found[owners[i]]);
            result.leftOut.push_back({PathOf(found[taken[i]]),
                                      sameName ? LeftOutReason::NameTaken : LeftOutReason::CaseTwin,
                                      PathOf(found[owners[i]])});
        }
        if (leftOutFolders.empty())
            return;
        for (const Found item : found) {
            const std::string_view name = NameOf(item);
            for (std::size_t slash = name.find('/'); slash != std::string_view::npos;
                 slash = name.find('/', slash + 1))
                if (leftOutFolders.count(name.substr(0, slash)) > 0)
                    dropped[static_cast<int>(item.kind)][item.index] = true;
        }
    }

    // In place: a second list of millions of files would double the survey's memory.
    template <typename Item>
    static void KeepUndropped(std::vector<Item>& items, const std::vector<bool>& dropped)
    {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < items.size(); ++i)
            if (!dropped[i]) {
                if (kept != i)
                    items[kept] = std::move(items[i]);
                ++kept;
            }
        items.erase(items.begin() + static_cast<std::ptrdiff_t>(kept), items.end());
    }

    const bool windowsNames;
    // Names that differ only in case are one: the archive is bound for Windows, or made there.
    const bool caseBlind;
    SurveyedInputs result;
    std::vector<std::uint32_t> folderInputs;
    std::vector<std::uint32_t> linkInputs;
    std::vector<Found> found;
    std::vector<platform::FileIdentity> walkedFolders;
    ListingAhead listings;
};

}  // namespace

SurveyedInputs SurveyInputs(const std::vector<std::string>& paths, bool windowsNames,
                            unsigned workers)
{
    Survey survey(windowsNames, workers);
    for (const std::string& path : paths)
        survey.AddInput(path);
    return survey.Finish();
}
