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

// result, once the rest of the entry's size beyond the inflated bytes is added to the run's.
InflatedEntry Counted(InflatedEntry result, const PlannedEntry& planned,
                      const InflationSetting& setting, std::int64_t inflated)
{
    setting.bytesDone.fetch_add(static_cast<std::uint64_t>(planned.block.size - inflated),
                                std::memory_order_relaxed);
    return result;
}

}  // namespace

WorkerState& StateOf(std::unique_ptr<WorkerState>& state, const Destination& destination)
{
    if (!state)
        state = std::make_unique<WorkerState>(destination.root, destination.heldPerWorker,
                                              destination.made);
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

TemporaryFile TemporaryFileFor(const PlannedEntry& planned, const Destination& destination,
                               HeldWay& way)
{
    TemporaryFile made;
    const std::vector<std::string> parts = PartsOf(*planned.name);
    for (bool again = false;; again = true) {
        std::shared_ptr<const HeldFolder> parent = way.Reach(parts, parts.size() - 1);
        if (!parent) {
            made.underFile = way.BlockedByRun().has_value();
            return made;
        }
        if (destination.existing == platform::Existing::Keep &&
            planned.block.size >= LookedUpBeforeInflating && parent->IdentityAt(parts.back())) {
            made.skipped = true;
            return made;
        }
        auto file = std::make_unique<ReplacementFile>();
        if (file->Create(std::move(parent), parts.back(), planned.mode)) {
            made.file = std::move(file);
            return made;
        }
        made.systemReason = file->FailureReason();
        made.outOfSpace = file->FailedForSpace();
        // A folder held since an earlier entry may have been removed meanwhile: its way
        // is opened again, once, from the chosen folder (which itself is not opened
        // again: a file in it is tried once).
        if (again || !way.ReachedHeld() || parts.size() == 1)
            return made;
        way.Forget();
    }
}

EntryOutcome OutcomeWithout(const TemporaryFile& temporary)
{
    return temporary.skipped     ? EntryOutcome::Skipped
           : temporary.underFile ? EntryOutcome::UnderFile
                                 : EntryOutcome::NotWritten;
}

InflatedEntry InflateEntry(const PlannedEntry& planned, const InflationSetting& setting,
                           std::unique_ptr<WorkerState>& state)
{
    InflatedEntry result;
    if (!planned.inflatable) {
        result.outcome = planned.refusal;
        result.damagedAt = planned.damage;
        return result;
    }
    const Destination& destination = setting.destination;
    std::int64_t inflated = 0;
    try {
        WorkerState& worker = StateOf(state, destination);
        if (destination.writing && !destination.root->IsOpen()) {
            result.outcome = EntryOutcome::NotWritten;
            return Counted(std::move(result), planned, setting, inflated);
        }
        if (destination.writing) {
            TemporaryFile temporary = TemporaryFileFor(planned, destination, worker.way);
            if (!temporary.file) {
                result.outcome = OutcomeWithout(temporary);
                result.NoteFailure(std::move(temporary.systemReason), temporary.outOfSpace);
                return Counted(std::move(result), planned, setting, inflated);
            }
            result.file = std::move(temporary.file);
        }
        const std::unique_ptr<BlockBytes> bytes = BytesOfBlock(planned, setting);
        const InflateResult inflation =
            bytes ? InflateBytes(*bytes, planned.block.size, CodecOf(setting.index),
                                 result.file.get(), worker.scratch,
                                 setting.bytesDone, setting.stopRequested)
                  : InflateResult();
        inflated = inflation.inflated;
        result.outcome = OutcomeOf(inflation.outcome);
        if (result.outcome == EntryOutcome::NotWritten)
            FailWriting(result, result.file);
        else if (result.outcome != EntryOutcome::Extracted)
            result.file.reset();
        else if (result.file)
            PlaceCompleteFile(result, planned.index, planned.time, destination.existing,
                              destination.made);
    } catch (const std::bad_alloc&) {
        // No memory for the file's bookkeeping: the entry cannot be extracted, and the
        // way may be half walked.
        result = InflatedEntry();
        if (state)
            state->way.Forget();
    }
    return Counted(std::move(result), planned, setting, inflated);
}
