// SPDX-License-Identifier: MIT
#include "engine/extract/entry_job.h"

#include <new>
#include <string>
#include <vector>

#include "engine/extract/entry_inflation.h"
#include "engine/extract/tree_places.h"

namespace {

EntryOutcome OutcomeOf(InflateOutcome inflation)
{
    switch (inflation) {
    case InflateOutcome::Inflated:
        return EntryOutcome::Extracted;
    case InflateOutcome::WriteFailed:
        return EntryOutcome::NotWritten;
    case InflateOutcome::Damaged:
    case InflateOutcome::Stopped:
        break;
    }
    return EntryOutcome::Damaged;
}

}  // namespace

std::unique_ptr<BlockBytes> BytesOfBlock(const PlannedEntry& planned, const InflationSetting& setting)
{
    const BlockPlace& block = planned.block;
    if (!setting.index.key)
        return std::make_unique<PlainBlockBytes>(setting.image, block.start, block.storedSize);
    auto sealed = std::make_unique<SealedBlockBytes>(setting.image, block.start, block.storedSize,
                                                     BlockBinding(setting.index, planned.index));
    if (!sealed->Usable())
        return nullptr;
    return sealed;
}

std::unique_ptr<ReplacementFile> TemporaryFileFor(const PlannedEntry& planned,
                                                  const Destination& destination, bool& skipped)
{
    if (!destination.root)
        return nullptr;
    const std::vector<std::string> parts = PartsOf(*planned.name);
    HeldFolder holder;
    const HeldFolder* parent =
        ReachFolder(*destination.root, parts, parts.size() - 1, holder);
    if (!parent)
        return nullptr;
    if (destination.keepExisting && parent->IdentityAt(parts.back())) {
        skipped = true;
        return nullptr;
    }
    auto file = std::make_unique<ReplacementFile>();
    if (!file->Create(*parent, parts.back(), planned.mode))
        file.reset();
    return file;
}

InflatedEntry InflateEntry(const PlannedEntry& planned, const InflationSetting& setting)
{
    InflatedEntry result;
    if (!planned.inflatable) {
        result.outcome = planned.refusal;
        return result;
    }
    std::int64_t inflated = 0;
    try {
        bool skipped = false;
        if (setting.destination &&
            !(result.file = TemporaryFileFor(planned, *setting.destination, skipped))) {
            result.outcome = skipped ? EntryOutcome::Skipped : EntryOutcome::NotWritten;
        } else {
            const std::unique_ptr<BlockBytes> bytes = BytesOfBlock(planned, setting);
            const InflateResult inflation =
                bytes ? InflateBytes(*bytes, planned.block.size, result.file.get(),
                                     setting.bytesDone, setting.stopRequested)
                      : InflateResult();
            inflated = inflation.inflated;
            result.outcome = OutcomeOf(inflation.outcome);
            if (result.outcome != EntryOutcome::Extracted)
                result.file.reset();
            // A time before 1970 or after 2038 is kept where the file system can hold
            // it; where it cannot, the file keeps the time of its writing.
            else if (result.file && planned.time)
                result.file->SetTime(*planned.time);
        }
    } catch (const std::bad_alloc&) {
        // No memory for the file's bookkeeping: the entry cannot be extracted.
        result = InflatedEntry();
    }
    setting.bytesDone.fetch_add(static_cast<std::uint64_t>(planned.block.size - inflated),
                                std::memory_order_relaxed);
    return result;
}

void PutInPlace(InflatedEntry& result, ReplacementFile::Existing existing)
{
    if (!result.file)
        return;
    switch (result.file->Commit(existing)) {
    case ReplacementFile::CommitResult::Committed:
        break;
    case ReplacementFile::CommitResult::Exists:
        result.outcome = EntryOutcome::Skipped;
        break;
    case ReplacementFile::CommitResult::Failed:
        result.outcome = EntryOutcome::NotWritten;
        break;
    }
    result.file.reset();
}
