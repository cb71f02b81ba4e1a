// SPDX-License-Identifier: MIT
#include "engine/extract/entry_placing.h"

namespace {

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
    return failure ? std::move(failure->systemReason) : std::string();
}

void FailWriting(InflatedEntry& entry, std::unique_ptr<ReplacementFile>& file)
{
    entry.outcome = EntryOutcome::NotWritten;
    if (file)
        entry.NoteFailure(file->FailureReason(), file->FailedForSpace());
    file.reset();
}

void PlaceCompleteFile(InflatedEntry& entry, const std::optional<std::int64_t>& time,
                       platform::Existing existing)
{
    // A time before 1970 or after 2038 is kept where the file system can hold it; where
    // it cannot, the file keeps the time of its writing.
    if (time)
        entry.file->SetTime(*time);
    const ReplacementFile::CommitResult placed = entry.file->PlaceIfFree(existing);
    if (placed == ReplacementFile::CommitResult::Exists && existing == platform::Existing::Replace) {
        entry.outcome = EntryOutcome::Extracted;
        return;
    }
    entry.outcome = OutcomeOf(placed);
    if (entry.outcome == EntryOutcome::NotWritten)
        FailWriting(entry, entry.file);
    else if (placed != ReplacementFile::CommitResult::Committed)
        entry.file.reset();
}

void ConfirmPlacing(InflatedEntry& entry, platform::Existing existing)
{
    entry.outcome = OutcomeOf(entry.file->Commit(existing));
    if (entry.outcome == EntryOutcome::NotWritten)
        entry.NoteFailure(entry.file->FailureReason(), entry.file->FailedForSpace());
}
