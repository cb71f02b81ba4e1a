// SPDX-License-Identifier: MIT
#include "engine/extract/entry_groups.h"

#include <algorithm>
#include <string>

#include "engine/format/archive_format.h"

namespace {

// Cuts the plan into consecutive groups in a single pass, without reordering it. An entry joins
// the last group unless a limit on count, bytes or folder, or a large entry on either side, forces
// a new one. The count limit is an even share per worker, held between these two bounds.
constexpr std::size_t FewestPerGroup = 32;
constexpr std::size_t MostPerGroup = 128;
constexpr std::int64_t MostGroupBytes = std::int64_t{2} << 20;

// The bytes an entry gives (none for one that is not inflated).
std::int64_t BytesOf(const PlannedEntry& planned)
{
    return planned.inflatable ? planned.block.size : 0;
}

bool IsLarge(const PlannedEntry& planned)
{
    return BytesOf(planned) >= static_cast<std::int64_t>(format::PieceSize);
}

// Whether the two paths lie in one folder.
bool ShareFolder(const std::string& a, const std::string& b)
{
    const std::size_t slash = a.rfind('/');
    // Two paths without a slash both give npos and count as one folder, with nothing compared.
    return slash == b.rfind('/') && a.compare(0, slash == std::string::npos ? 0 : slash, b, 0,
                                              slash == std::string::npos ? 0 : slash) == 0;
}

}  // namespace

std::vector<EntryGroup> GroupByFolder(const std::vector<PlannedEntry>& plan, unsigned workers)
{
    // Rounded up, with zero workers taken as one: 1000 entries for 16 workers give 63.
    const std::size_t share = (plan.size() + std::max(workers, 1u) - 1) / std::max(workers, 1u);
    const std::size_t most = std::clamp(share, FewestPerGroup, MostPerGroup);
    std::vector<EntryGroup> groups;
    std::int64_t bytes = 0;
    for (std::size_t i = 0; i < plan.size(); ++i) {
        const PlannedEntry& planned = plan[i];
        const bool large = IsLarge(planned);
        if (groups.empty() || large || groups.back().large ||
            groups.back().end - groups.back().first >= most ||
            bytes + BytesOf(planned) > MostGroupBytes ||
            !ShareFolder(*plan[groups.back().first].name, *planned.name)) {
            // Starts empty at i; the lines below add the entry, so no group stays empty.
            groups.push_back({i, i, large});
            bytes = 0;
        }
        groups.back().end = i + 1;
        bytes += BytesOf(planned);
    }
    return groups;
}
