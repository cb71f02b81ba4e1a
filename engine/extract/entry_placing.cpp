// SPDX-License-Identifier: MIT
#include "engine/extract/entry_placing.h"

namespace {

// Exists becomes Skipped, which fits only where existing files are kept, so PlaceCompleteFile
// deals with Exists under Replace before it calls this.
EntryOutcome OutcomeOf(ReplacementFile::CommitResult result)
{
    switch (result) {
    case ReplacementFile::CommitResult::Committed: return EntryOutcome::Extracted;
    case ReplacementFile::CommitResult::Exists: return EntryOutcome::Skipped;
    case ReplacementFile::CommitResult::Failed: break;
    }
    return EntryOutcome::NotWritten;
}

}  // namespace

void InflatedEntry::NoteFailure(std::string systemReason, bool outOfSpace)
{
    if (systemReason.empty() && !outOfSpace)
        failure.reset();
    else
        failure.reset(new WritingFailure{std::move(systemReason), outOfSpace});
}

std::string InflatedEntry::TakeSystemReason()
{
    // Only the text is moved out: failure itself stays, so OutOfSpace still answers afterwards.
    return failure ? std::move(failure->systemReason) : std::string();
}

void FailWriting(InflatedEntry& entry, std::unique_ptr<ReplacementFile>& file)
{
    entry.outcome = EntryOutcome::NotWritten;
    // The reason is read before the reset below destroys the file that holds it. Without a file, a
    // failure noted earlier stays as it is.
    if (file)
        entry.NoteFailure(file->FailureReason(), file->FailedForSpace());
    file.reset();
}

void PlaceCompleteFile(InflatedEntry& entry, std::size_t index,
                       const std::optional<std::int64_t>& time, platform::Existing existing,
                       MadeByRun& made)
{
    // A time before 1970 or after 2038 is kept where the file system can hold it; where
    // it cannot, the file keeps the time of its writing.
    if (time)
        entry.file->SetTime(*time);
    // Noted before it has the name, so that whoever finds it there knows it is the run's.
    const std::optional<platform::FileIdentity> identity = entry.file->Identity();
    if (identity)
        made.NoteFile(*identity, index);
    const ReplacementFile::CommitResult placed = entry.file->PlaceIfFree(existing);
    // A taken name is no failure under Replace: the file and its note in made both stay, and
    // ConfirmPlacing commits it later.
    if (placed == ReplacementFile::CommitResult::Exists && existing == platform::Existing::Replace) {
        entry.outcome = EntryOutcome::Extracted;
        return;
    }
    entry.outcome = OutcomeOf(placed);
    // The note was made ahead of the placing, so it is taken back when the file did not get the
    // name.
    if (identity && placed != ReplacementFile::CommitResult::Committed)
        made.ForgetFile(*identity, index);
    if (entry.outcome == EntryOutcome::NotWritten)
        FailWriting(entry, entry.file);
    else if (placed != ReplacementFile::CommitResult::Committed)
        entry.file.reset();
}

PlacingTurn ConfirmPlacing(InflatedEntry& entry, std::size_t index, platform::Existing existing,
                           MadeByRun& made)
{
    ReplacementFile& file = *entry.file;
    std::optional<MadeByRun::Maker> maker;
    std::optional<platform::FileIdentity> identity;
    // Only a file still waiting asks who made what is at its name; for a placed one, maker and
    // identity stay empty.
    if (!file.Placed() && file.Folder()) {
        maker = made.MakerAt(*file.Folder(), file.FinalName());
        identity = file.Identity();
    }
    // For index 5, a file made by entry 3 keeps the name and this entry collides; one made by
    // entry 8 is replaced below, and 8 is returned as displaced.
    if (maker && (maker->folder || maker->entry < index)) {
        file.Discard();
        if (identity)
            made.ForgetFile(*identity, index);
        entry.outcome = EntryOutcome::NameCollides;
        return {maker, std::nullopt};
    }
    // A later entry's file is the run's own, never one that was there before it.
    entry.outcome = OutcomeOf(file.Commit(maker ? platform::Existing::Replace : existing));
    if (identity && entry.outcome != EntryOutcome::Extracted)
        made.ForgetFile(*identity, index);
    if (entry.outcome == EntryOutcome::NotWritten)
        entry.NoteFailure(file.FailureReason(), file.FailedForSpace());
    // An entry counts as displaced only once the commit has succeeded; after a failed one, none is
    // reported.
    if (maker && entry.outcome == EntryOutcome::Extracted)
        return {std::nullopt, maker->entry};
    return {};
}
