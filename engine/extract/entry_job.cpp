// SPDX-License-Identifier: MIT
#include "engine/extract/entry_job.h"

#include <new>
#include <string>
#include <utility>
#include <vector>

#include "engine/extract/entry_placing.h"

namespace {

// With existing files kept, an entry of at least this many bytes first looks whether its
// name is taken, so as not to inflate it for nothing; a smaller one costs less to inflate
// than that look does among the workers' changes to its folder, and finds its name taken
// when it is placed.
constexpr std::int64_t LookedUpBeforeInflating = 64 << 10;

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

WorkerState& StateOf(std::unique_ptr<WorkerState>& state, const Destination& destination)
{
    if (!state)
        state = std::make_unique<WorkerState>(destination.root, destination.heldPerWorker);
    return *state;
}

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
                                                  const Destination& destination, HeldWay& way,
                                                  bool& skipped)
{
    const std::vector<std::string> parts = PartsOf(*planned.name);
    for (;;) {
        std::shared_ptr<const HeldFolder> parent = way.Reach(parts, parts.size() - 1);
        if (!parent)
            return nullptr;
        if (destination.existing == platform::Existing::Keep &&
            planned.block.size >= LookedUpBeforeInflating && parent->IdentityAt(parts.back())) {
            skipped = true;
            return nullptr;
        }
        auto file = std::make_unique<ReplacementFile>();
        if (file->Create(std::move(parent), parts.back(), planned.mode))
            return file;
        // A folder held since an earlier entry may have been removed meanwhile: its way
        // is opened again, once, from the chosen folder.
        if (!way.ReachedHeld())
            return nullptr;
        way.Forget();
    }
}

InflatedEntry InflateEntry(const PlannedEntry& planned, const InflationSetting& setting,
                           std::unique_ptr<WorkerState>& state)
{
    InflatedEntry result;
    if (!planned.inflatable) {
        result.outcome = planned.refusal;
        return result;
    }
    const Destination& destination = setting.destination;
    std::int64_t inflated = 0;
    try {
        WorkerState& worker = StateOf(state, destination);
        bool skipped = false;
        if (destination.writing && !destination.root->IsOpen()) {
            result.outcome = EntryOutcome::NotWritten;
        } else if (destination.writing &&
                   !(result.file = TemporaryFileFor(planned, destination, worker.way, skipped))) {
            result.outcome = skipped ? EntryOutcome::Skipped : EntryOutcome::NotWritten;
        } else {
            const std::unique_ptr<BlockBytes> bytes = BytesOfBlock(planned, setting);
            const InflateResult inflation =
                bytes ? InflateBytes(*bytes, planned.block.size, result.file.get(), worker.scratch,
                                     setting.bytesDone, setting.stopRequested)
                      : InflateResult();
            inflated = inflation.inflated;
            result.outcome = OutcomeOf(inflation.outcome);
            if (result.outcome != EntryOutcome::Extracted)
                result.file.reset();
            else if (result.file)
                result.outcome = PlaceCompleteFile(result.file, planned.time, destination.existing);
        }
    } catch (const std::bad_alloc&) {
        // No memory for the file's bookkeeping: the entry cannot be extracted, and the
        // way may be half walked.
        result = InflatedEntry();
        if (state)
            state->way.Forget();
    }
    setting.bytesDone.fetch_add(static_cast<std::uint64_t>(planned.block.size - inflated),
                                std::memory_order_relaxed);
    return result;
}
