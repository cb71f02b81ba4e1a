// SPDX-License-Identifier: MIT
#include "engine/write/index_records.h"

#include <algorithm>
#include <cstdint>

// Flattens attributes, folders and links into one list of encoded records, passing each attribute
// batch the position of its first entry.
std::vector<format::Record> IndexRecords(const std::vector<format::EntryAttributes>& attributes,
                                         const std::vector<format::FolderRecord>& folders,
                                         const std::vector<format::SymbolicLinkRecord>& links)
{
    std::vector<format::Record> records;
    // Checked before the relative-paths record goes in: WithTables takes an empty list to mean no
    // extension.
    if (attributes.empty() && folders.empty() && links.empty())
        return records;
    records.push_back(format::RelativePathsRecord());
    for (std::size_t first = 0; first < attributes.size(); first += AttributesPerRecord) {
        // The last batch may be short: 2500000 attributes give firsts 0, 1000000 and 2000000 with
        // counts 1000000, 1000000 and 500000.
        const std::size_t count = std::min(attributes.size() - first, AttributesPerRecord);
        records.push_back(format::EncodeAttributes(static_cast<std::uint32_t>(first),
                                                   attributes.data() + first, count));
    }
    for (const format::FolderRecord& folder : folders)
        records.push_back(format::Encode(folder));
    for (const format::SymbolicLinkRecord& link : links)
        records.push_back(format::Encode(link));
    return records;
}
