// SPDX-License-Identifier: MIT
#include "engine/extract/entry_plan.h"

#include <limits>
#include <map>

#include "engine/format/archive_format.h"
#include "engine/format/stored_path.h"
#include "engine/platform/file_status.h"
#include "engine/platform/stored_names.h"

namespace {

// Names that would not make a file inside the folder: a name cut after its last '/',
// or a relative path that breaks the stored-path rule. Until folders are recreated, a
// relative path of more than one part is refused as well.
bool IsRefusedName(const std::string& name, bool relativePath)
{
    if (relativePath && (!format::IsStorablePath(name) || name.find('/') != std::string::npos))
        return true;
    return name.empty() || name == "." || name == ".." || !platform::CanHoldName(name);
}

// Where the file system takes names that differ only in case for one, an entry whose
// name differs only in case from an earlier one's is refused: the first of the index is
// left, as for two entries of the very same name, and the others are named.
std::vector<bool> CaseTwins(const std::vector<format::IndexEntry>& entries)
{
    std::vector<bool> twins(entries.size(), false);
    if (!platform::NamesIgnoreCase())
        return twins;
    std::map<std::string, const std::string*> first;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto [at, added] =
            first.emplace(platform::ComparedName(entries[i].name), &entries[i].name);
        twins[i] = !added && *at->second != entries[i].name;
    }
    return twins;
}

}  // namespace

std::vector<PlannedEntry> PlanEntries(const std::vector<format::IndexEntry>& entries,
                                      bool relativePaths, std::int64_t blocksEnd,
                                      const std::string& folder, bool lookForExisting)
{
    const std::vector<bool> caseTwins = CaseTwins(entries);
    std::vector<PlannedEntry> plan;
    plan.reserve(entries.size());
    std::int64_t distance = 0;
    for (std::size_t i = entries.size(); i-- > 0;) {
        const format::IndexEntry& entry = entries[i];
        PlannedEntry planned;
        planned.index = i;
        planned.name = entry.name;
        planned.outputPath = platform::JoinPath(folder, entry.name);
        if (entry.storedSize) {
            // Past the start of the image either way: saturate instead of wrapping.
            distance = *entry.storedSize > std::numeric_limits<std::int64_t>::max() - distance
                           ? std::numeric_limits<std::int64_t>::max()
                           : distance + *entry.storedSize;
        }
        const std::int64_t start = blocksEnd - distance;
        planned.inflatable = !IsRefusedName(entry.name, relativePaths) && !caseTwins[i] && entry.size &&
                             entry.storedSize && start >= 0 &&
                             CouldInflateTo(*entry.storedSize, *entry.size);
        if (planned.inflatable) {
            planned.block = {start, *entry.storedSize, *entry.size};
            planned.existedBefore = lookForExisting && platform::SomethingAt(planned.outputPath);
        }
        plan.push_back(std::move(planned));
    }
    return plan;
}
