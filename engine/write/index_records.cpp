// SPDX-License-Identifier: MIT
#include "engine/write/index_records.h"

#include <algorithm>
#include <cstdint>

std::vector<format::Record> IndexRecords(const std::vector<format::EntryAttributes>& attributes,
                                         const std::vector<format::FolderRecord>& folders,
                                         const std::vector<format::SymbolicLinkRecord>& links)
{
    std::vector<format::Record> records;
    if (attributes.empty() && folders.empty() && links.empty())
        return records;
    records.push_back(format::RelativePathsRecord());
    for (std::size_t first = 0; first < attributes.size(); first += AttributesPerRecord) {
        const std::size_t end = std::min(attributes.size(), first + AttributesPerRecord);
        format::EntryAttributesRecord run;
        run.firstEntry = static_cast<std::uint32_t>(first);
        run.attributes.assign(attributes.begin() + static_cast<std::ptrdiff_t>(first),
                              attributes.begin() + static_cast<std::ptrdiff_t>(end));
        records.push_back(format::Encode(run));
    }
    for (const format::FolderRecord& folder : folders)
        records.push_back(format::Encode(folder));
    for (const format::SymbolicLinkRecord& link : links)
        records.push_back(format::Encode(link));
    return records;
}
