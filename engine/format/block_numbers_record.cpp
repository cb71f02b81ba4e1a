// SPDX-License-Identifier: MIT
#include "engine/format/block_numbers_record.h"

#include <algorithm>
#include <limits>

#include "engine/format/byte_cursor.h"

namespace format {

// Turns the runs that map entry positions to block numbers into a record and back, checks them
// against an entry count, looks numbers up in them and grows them entry by entry. Decoding refuses
// runs out of order, because the lookup is a binary search over first entries. Decoded runs are
// not yet tied to an index: BlockNumbersFit does that, and without it the addition in
// BlockNumberOf could wrap for late entries. A writer starts from no runs, notes its entries in
// rising order and then encodes the result.
Record EncodeBlockNumbers(const std::vector<BlockNumberRun>& runs)
{
    std::string payload;
    payload.reserve(runs.size() * BlockNumberRunLength);
    for (const BlockNumberRun& run : runs) {
        AppendLittleEndian(payload, run.firstEntry, 4);
        AppendLittleEndian(payload, run.number, 8);
    }
    return Record{static_cast<std::uint16_t>(RecordType::BlockNumbers), true, std::move(payload)};
}

std::optional<std::vector<BlockNumberRun>> DecodeBlockNumbers(const Record& record)
{
    if (record.type != static_cast<std::uint16_t>(RecordType::BlockNumbers) ||
        record.payload.empty() || record.payload.size() % BlockNumberRunLength != 0)
        return std::nullopt;
    ByteCursor in(reinterpret_cast<const unsigned char*>(record.payload.data()),
                  record.payload.size());
    std::vector<BlockNumberRun> runs(record.payload.size() / BlockNumberRunLength);
    for (std::size_t i = 0; i < runs.size(); ++i) {
        std::uint64_t first = 0;
        std::uint64_t number = 0;
        if (!in.Number(4, first) || !in.Number(8, number))
            return std::nullopt;
        // The number the entry would have without this run; this one must lie past it.
        std::uint64_t without = first;
        if (i > 0) {
            const BlockNumberRun& before = runs[i - 1];
            // Rising first entries keep the subtraction from wrapping, and the second test does
            // the same for the addition below.
            if (first <= before.firstEntry ||
                first - before.firstEntry > std::numeric_limits<std::uint64_t>::max() - before.number)
                return std::nullopt;
            without = before.number + (first - before.firstEntry);
        }
        // After a run {3, 5}, entry 6 would have 5 + (6 - 3) = 8 anyway, so a run starting there
        // needs at least 9.
        if (number <= without)
            return std::nullopt;
        runs[i] = {static_cast<std::uint32_t>(first), number};
    }
    return runs;
}

bool BlockNumbersFit(const std::vector<BlockNumberRun>& runs, std::size_t entries)
{
    if (runs.empty())
        return true;
    const BlockNumberRun& last = runs.back();
    return last.firstEntry < entries &&
           entries - 1 - last.firstEntry <= std::numeric_limits<std::uint64_t>::max() - last.number;
}

std::uint64_t BlockNumberOf(const std::vector<BlockNumberRun>& runs, std::uint64_t entry)
{
    // Finds the first run that starts past entry; the one before it covers entry, even when entry
    // is that run's own first.
    const auto after = std::upper_bound(
        runs.begin(), runs.end(), entry,
        [](std::uint64_t value, const BlockNumberRun& run) { return value < run.firstEntry; });
    if (after == runs.begin())
        return entry;
    const BlockNumberRun& run = *(after - 1);
    return run.number + (entry - run.firstEntry);
}

void NoteBlockNumber(std::vector<BlockNumberRun>& runs, std::uint32_t entry, std::uint64_t number)
{
    // Entries 0 to 3 numbered 0, 1, 3, 4 leave the single run {2, 3}, which already gives entry 3
    // its 4.
    if (BlockNumberOf(runs, entry) != number)
        runs.push_back({entry, number});
}

}  // namespace format
