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

EntryOutcome PlaceCompleteFile(std::unique_ptr<ReplacementFile>& file,
                               const std::optional<std::int64_t>& time,
                               platform::Existing existing)
{
    // A time before 1970 or after 2038 is kept where the file system can hold it; where
    // it cannot, the file keeps the time of its writing.
    if (time)
        file->SetTime(*time);
    const ReplacementFile::CommitResult placed = file->PlaceIfFree(existing);
    if (placed == ReplacementFile::CommitResult::Exists && existing == platform::Existing::Replace)
        return EntryOutcome::Extracted;
    if (placed != ReplacementFile::CommitResult::Committed)
        file.reset();
    return OutcomeOf(placed);
}

EntryOutcome ConfirmPlacing(ReplacementFile& file, platform::Existing existing)
{
    return OutcomeOf(file.Commit(existing));
}
