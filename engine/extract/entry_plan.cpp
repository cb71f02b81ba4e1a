// SPDX-License-Identifier: MIT
#include "engine/extract/entry_plan.h"

#include <algorithm>
#include <deque>
#include <limits>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "engine/format/archive_format.h"
#include "engine/format/stored_path.h"
#include "engine/platform/stored_names.h"
#include "engine/seal/sealing_scheme.h"

namespace {

// FolderOfLinks: a folder only links lie in so far, which a file of its name takes (the
// archive's files come before its links), the links below it then refused.
enum class Claim { File, Folder, Link, FolderOfLinks };

bool IsFolder(Claim claim)
{
    return claim == Claim::Folder || claim == Claim::FolderOfLinks;
}

enum class ClaimResult { Claimed, Taken, UnderLink, UnderFile };

// The names an archive has given out so far, as the file system compares them. Keys
// view the archive's own paths (which outlive the plan) where names compare as they
// stand, and folded copies kept here where case does not count: a plan of millions of
// entries holds no second copy of their names.
class ClaimedNames {
public:
    // Claims path as kind and every folder above it as a folder; nothing is claimed when
    // path is taken or a folder above it is claimed as something else.
    explicit ClaimedNames(std::size_t expected) { claims.reserve(expected); }

    // Whether path is claimed as a folder: something claimed lies in it.
    bool HoldsAFolder(const std::string& path)
    {
        const auto found = claims.find(Compared(path));
        return found != claims.end() && IsFolder(found->second);
    }

    ClaimResult Take(const std::string& path, Claim kind)
    {
        const std::string_view compared = Compared(path);
        const std::size_t lastSlash = compared.rfind('/');
        // The folders above a link are claimed as FolderOfLinks, above anything else as
        // Folder: the shortcuts below hold among names of one of the two sorts.
        const bool ofLink = kind == Claim::Link;
        const Claim folderKind = ofLink ? Claim::FolderOfLinks : Claim::Folder;
        const std::string_view last = ofLink == lastOfLink ? lastFolder : std::string_view();
        // Names come folder by folder: the folders above the last name taken are
        // claimed already, and a folder's claim never changes. (A name that is taken has
        // every folder above it claimed as a folder, so it is never under a file or link.)
        const bool sameFolder = lastSlash != std::string_view::npos && !last.empty() &&
                                lastSlash == last.size() &&
                                compared.compare(0, lastSlash, last) == 0;
        // Folders this path lies below that the last folder is, or lies below, are claimed
        // as folders already: only those past them are looked at and claimed.
        const std::size_t shared = sameFolder ? 0 : SharedFolders(compared, last);
        const std::size_t firstLooked = shared == 0 ? 0 : shared + 1;
        if (!sameFolder) {
            for (std::size_t slash = compared.find('/', firstLooked);
                 slash != std::string_view::npos; slash = compared.find('/', slash + 1)) {
                const auto above = claims.find(compared.substr(0, slash));
                if (above != claims.end() && !IsFolder(above->second))
                    return above->second == Claim::Link ? ClaimResult::UnderLink
                                                        : ClaimResult::UnderFile;
            }
        }
        const std::string_view folder =
            compared.substr(0, lastSlash == std::string_view::npos ? 0 : lastSlash);
        const auto claimed = claims.try_emplace(compared, kind);
        if (!claimed.second) {
            if (kind != Claim::Folder || !IsFolder(claimed.first->second))
                return ClaimResult::Taken;
            claimed.first->second = Claim::Folder;
        }
        if (!sameFolder && lastSlash != std::string_view::npos) {
            for (std::size_t slash = folder.find('/', firstLooked);;
                 slash = folder.find('/', slash + 1)) {
                const auto above = claims.emplace(folder.substr(0, slash), folderKind);
                if (!above.second && !ofLink)
                    above.first->second = Claim::Folder;
                if (slash == std::string_view::npos)
                    break;
            }
            lastFolder = folder;
            lastOfLink = ofLink;
        }
        return ClaimResult::Claimed;
    }

    // Gives path, claimed as a link or as a folder only links lie in, to a file instead:
    // the archive's files come before its links. Whether path was such a claim.
    bool TakeFromLink(const std::string& path)
    {
        const auto found = claims.find(Compared(path));
        if (found == claims.end() ||
            (found->second != Claim::Link && found->second != Claim::FolderOfLinks))
            return false;
        (found->second == Claim::Link ? displacedLinks : displacedFolders).insert(found->first);
        found->second = Claim::File;
        // A file lies in the folders above it now.
        const std::string_view taken = found->first;
        for (std::size_t slash = taken.find('/'); slash != std::string_view::npos;
             slash = taken.find('/', slash + 1))
            claims.find(taken.substr(0, slash))->second = Claim::Folder;
        return true;
    }

    // Whether a file took path from a link (TakeFromLink).
    bool LinkDisplaced(const std::string& path)
    {
        return !displacedLinks.empty() && displacedLinks.count(Compared(path)) != 0;
    }

    // Whether path lies below a folder of links that a file took (TakeFromLink).
    bool BelowDisplacedFolder(const std::string& path)
    {
        if (displacedFolders.empty())
            return false;
        const std::string_view compared = Compared(path);
        for (std::size_t slash = compared.find('/'); slash != std::string_view::npos;
             slash = compared.find('/', slash + 1))
            if (displacedFolders.count(compared.substr(0, slash)) != 0)
                return true;
        return false;
    }

private:
    // The length of the longest folder that path lies below and that last (a folder) is or
    // lies below; 0 when there is none.
    static std::size_t SharedFolders(std::string_view path, std::string_view last)
    {
        std::size_t shared = 0;
        for (std::size_t i = 0; i < path.size(); ++i) {
            const bool lastEnds = i == last.size() || last[i] == '/';
            if (i > 0 && path[i] == '/' && lastEnds)
                shared = i;
            if (i == last.size() || path[i] != last[i])
                break;
        }
        return shared;
    }

    std::string_view Compared(const std::string& path)
    {
        if (!platform::NamesIgnoreCase())
            return path;
        folded.push_back(platform::ComparedName(path));
        return folded.back();
    }

    std::unordered_map<std::string_view, Claim> claims;
    std::unordered_set<std::string_view> displacedLinks;    // keys of claims
    std::unordered_set<std::string_view> displacedFolders;  // keys of claims
    std::deque<std::string> folded;  // stable addresses for the keys that view them
    std::string_view lastFolder;     // the folder of the last name taken, claimed as a folder
    bool lastOfLink = false;         // and whether that name was a link's
};

// Whether the name makes a path inside the folder: the stored-path rule, and every part
// one this system can hold.
bool IsUsableName(const std::string& name)
{
    if (!format::IsStorablePath(name))
        return false;
    std::string part;
    std::size_t begin = 0;
    for (std::size_t slash = name.find('/');; slash = name.find('/', begin)) {
        part.assign(name, begin, slash == std::string::npos ? std::string::npos : slash - begin);
        if (!platform::CanHoldName(part))
            return false;
        if (slash == std::string::npos)
            return true;
        begin = slash + 1;
    }
}

// IsUsableName, remembering the folder of the last name found usable: a tree's names come
// folder by folder, and most are then looked at by their last part alone, not part by part
// down a way as deep as the tree.
class UsableNames {
public:
    bool operator()(const std::string& name)
    {
        const std::size_t slash = name.rfind('/');
        if (!folder.empty() && slash == folder.size() && name.compare(0, slash, folder) == 0) {
            const std::string last = name.substr(slash + 1);
            return format::IsStorableInside(folder, last) && platform::CanHoldName(last);
        }
        if (!IsUsableName(name))
            return false;
        folder.assign(name, 0, slash == std::string::npos ? 0 : slash);
        return true;
    }

private:
    std::string folder;  // empty: none yet
};

// Why a folder or link claimed as kind is not made: none when it is claimed. A link whose
// target holds a NUL byte would point elsewhere than stored: it is refused before its
// name is claimed, as an unsafe name is.
std::optional<ItemRefusal> ItemRefusalOf(const std::string& path, Claim kind,
                                         UsableNames& usable, ClaimedNames& names,
                                         bool targetHoldsNul = false)
{
    if (!usable(path))
        return format::IsStorablePath(path) ? ItemRefusal::NameNotHeld : ItemRefusal::UnsafeName;
    if (targetHoldsNul)
        return ItemRefusal::TargetHoldsNul;
    switch (names.Take(path, kind)) {
    case ClaimResult::Claimed: return std::nullopt;
    case ClaimResult::Taken: return ItemRefusal::NameTaken;
    case ClaimResult::UnderLink: return ItemRefusal::UnderLink;
    case ClaimResult::UnderFile: return ItemRefusal::UnderFile;
    }
    return ItemRefusal::UnsafeName;
}

// Claims the links before the entries, so that a file whose path runs through one is
// refused instead of being written below a folder of the link's name.
void PlanLinks(const format::ArchiveIndex& index, ClaimedNames& names, ExtractionPlan& plan)
{
    UsableNames usable;
    for (const format::SymbolicLinkRecord& link : index.links) {
        if (const std::optional<ItemRefusal> refusal =
                ItemRefusalOf(link.path, Claim::Link, usable, names,
                              link.target.find('\0') != std::string::npos))
            plan.refusedItems.push_back({link.path, true, *refusal, {}});
        else
            plan.links.push_back(link);
    }
}

// Drops the links whose names, or folders, files took (ClaimedNames::TakeFromLink),
// naming each.
void DropDisplacedLinks(ClaimedNames& names, ExtractionPlan& plan)
{
    std::vector<format::SymbolicLinkRecord> kept;
    kept.reserve(plan.links.size());
    for (format::SymbolicLinkRecord& link : plan.links) {
        if (names.LinkDisplaced(link.path))
            plan.refusedItems.push_back({link.path, true, ItemRefusal::NameTaken, {}});
        else if (names.BelowDisplacedFolder(link.path))
            plan.refusedItems.push_back({link.path, true, ItemRefusal::UnderFile, {}});
        else
            kept.push_back(std::move(link));
    }
    plan.links = std::move(kept);
}

void PlanFolders(const format::ArchiveIndex& index, ClaimedNames& names, ExtractionPlan& plan)
{
    UsableNames usable;
    std::vector<char> leftEmpty;
    for (const format::FolderRecord& folder : index.folders) {
        // Claimed already: a file or a link (or a folder before it) lies in it.
        const bool holds = names.HoldsAFolder(folder.path);
        if (const std::optional<ItemRefusal> refusal =
                ItemRefusalOf(folder.path, Claim::Folder, usable, names)) {
            plan.refusedItems.push_back({folder.path, false, *refusal, {}});
        } else {
            plan.folders.push_back(folder);
            leftEmpty.push_back(!holds);
        }
    }
    // Deepest first; a stable order among folders of one depth. Each depth is counted
    // once, not at every comparison.
    std::vector<std::pair<std::size_t, std::size_t>> byDepth;  // depth, place in the list
    byDepth.reserve(plan.folders.size());
    for (std::size_t i = 0; i < plan.folders.size(); ++i)
        byDepth.emplace_back(DepthOf(plan.folders[i].path), i);
    std::stable_sort(byDepth.begin(), byDepth.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<format::FolderRecord> sorted;
    sorted.reserve(byDepth.size());
    plan.foldersLeftEmpty.reserve(byDepth.size());
    for (const auto& [depth, place] : byDepth) {
        sorted.push_back(std::move(plan.folders[place]));
        plan.foldersLeftEmpty.push_back(leftEmpty[place]);
    }
    plan.folders = std::move(sorted);
}

// The outcome of the entry's name: none when it is the entry's own.
std::optional<EntryOutcome> NameRefusal(const std::string& name, UsableNames& usable,
                                        ClaimedNames& names)
{
    // A name the stored-path rule takes is whole: only this system cannot hold it.
    if (!usable(name))
        return format::IsStorablePath(name) ? EntryOutcome::NameNotHeld : EntryOutcome::Damaged;
    switch (names.Take(name, Claim::File)) {
    case ClaimResult::Claimed: return std::nullopt;
    case ClaimResult::Taken:
        if (names.TakeFromLink(name))
            return std::nullopt;
        return EntryOutcome::NameTaken;
    case ClaimResult::UnderLink: return EntryOutcome::UnderLink;
    case ClaimResult::UnderFile: return EntryOutcome::UnderFile;
    }
    return EntryOutcome::Damaged;
}

// The first piece table of each entry, by entry; empty when the index holds none.
std::vector<const format::PieceTableRecord*> TablesByEntry(const format::ArchiveIndex& index)
{
    std::vector<const format::PieceTableRecord*> tables;
    if (index.pieceTables.empty())
        return tables;
    tables.resize(index.entries.size());
    for (const format::PieceTableRecord& table : index.pieceTables)
        if (table.entry < tables.size() && !tables[table.entry])
            tables[table.entry] = &table;
    return tables;
}

// Whether the table cuts the block into the pieces its size makes, more than one, and its
// lengths add up to the block's compressed stream (a sealed block's opened length).
bool TableHolds(const format::PieceTableRecord& table, const BlockPlace& block, bool sealed)
{
    const std::uint64_t size = static_cast<std::uint64_t>(block.size);
    const std::uint64_t pieces = size / format::PieceSize + (size % format::PieceSize != 0);
    if (pieces < 2 || table.lengths.size() != pieces)
        return false;
    std::uint64_t sum = 0;
    for (const std::uint32_t length : table.lengths)
        sum += length;
    const std::optional<std::uint64_t> stream =
        sealed ? seal::StreamLength(static_cast<std::uint64_t>(block.storedSize))
               : std::optional<std::uint64_t>(static_cast<std::uint64_t>(block.storedSize));
    return stream && sum == *stream;
}

}  // namespace

std::size_t DepthOf(const std::string& path)
{
    return static_cast<std::size_t>(std::count(path.begin(), path.end(), '/'));
}

std::vector<std::string> PartsOf(const std::string& path)
{
    std::vector<std::string> parts;
    std::size_t begin = 0;
    for (std::size_t slash = path.find('/'); slash != std::string::npos;
         slash = path.find('/', begin)) {
        parts.push_back(path.substr(begin, slash - begin));
        begin = slash + 1;
    }
    parts.push_back(path.substr(begin));
    return parts;
}

ExtractionPlan PlanExtraction(const format::ArchiveIndex& index, std::int64_t blocksEnd,
                              bool sealed)
{
    ExtractionPlan plan;
    ClaimedNames names(index.entries.size() + index.folders.size() + index.links.size());
    PlanLinks(index, names, plan);

    const std::vector<format::IndexEntry>& entries = index.entries;
    std::vector<std::optional<EntryOutcome>> refusals(entries.size());
    UsableNames usable;
    for (std::size_t i = 0; i < entries.size(); ++i)
        refusals[i] = NameRefusal(entries[i].name, usable, names);
    DropDisplacedLinks(names, plan);

    const std::vector<const format::PieceTableRecord*> tables = TablesByEntry(index);
    plan.entries.reserve(entries.size());
    std::int64_t distance = 0;
    for (std::size_t i = entries.size(); i-- > 0;) {
        const format::IndexEntry& entry = entries[i];
        PlannedEntry planned;
        planned.index = i;
        planned.name = &entry.name;
        if (i < index.attributes.size() && index.attributes[i]) {
            planned.mode = index.attributes[i]->bits & platform::AccessBits;
            planned.time = index.attributes[i]->time;
        }
        if (entry.storedSize) {
            // Past the start of the image either way: saturate instead of wrapping.
            distance = *entry.storedSize > std::numeric_limits<std::int64_t>::max() - distance
                           ? std::numeric_limits<std::int64_t>::max()
                           : distance + *entry.storedSize;
        }
        const std::int64_t start = blocksEnd - distance;
        planned.refusal = refusals[i].value_or(EntryOutcome::Damaged);
        const bool sizesUsable =
            entry.size && entry.storedSize && CouldInflateTo(*entry.storedSize, *entry.size);
        planned.inflatable = !refusals[i] && sizesUsable && start >= 0;
        planned.damage = refusals[i] ? DamagedAt::Name
                         : !sizesUsable ? DamagedAt::Sizes
                                        : DamagedAt::Block;
        if (planned.inflatable) {
            planned.block = {start, *entry.storedSize, *entry.size};
            if (i < tables.size() && tables[i] && TableHolds(*tables[i], planned.block, sealed))
                planned.pieceLengths = &tables[i]->lengths;
        }
        plan.entries.push_back(std::move(planned));
    }

    PlanFolders(index, names, plan);
    return plan;
}
