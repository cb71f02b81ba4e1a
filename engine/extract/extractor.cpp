// SPDX-License-Identifier: MIT
// The extractor run: tests the password against the verifier and inflates every entry
// into a folder, from the last entry to the first, locating each block backwards from
// the verifier words.
//
// Entries are inflated on worker threads, each straight into a temporary file in the
// folder; the calling thread takes them in order, from the last entry to the first, and
// does everything visible: it puts each complete file in place, shows the messages and
// reports progress. So a file of the user's is only ever replaced by a complete one.
// Names are claimed before the run (entry_plan.h), so that of two entries with one name
// the first of the index is written and the other named, whatever the threads do.
//
// The chosen folder is opened once; every folder below it is reached one part at a time
// from that descriptor (tree_places.h), so a folder swapped for a link meanwhile sends
// nothing outside. Links are made after every file, and the folders' bits and times set
// after all their content.
//
// The image may be damaged or hostile. Every block is checked against the image before
// it is read, no size is trusted beyond what its block could inflate to, and no name
// leaves the folder. An entry that fails is named in one message and the run goes on.

#include "engine/extract/extractor.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <new>

#include "engine/extract/block_bytes.h"
#include "engine/extract/entry_inflation.h"
#include "engine/extract/entry_plan.h"
#include "engine/extract/tree_places.h"
#include "engine/format/archive_format.h"
#include "engine/platform/held_folder.h"
#include "engine/platform/replacement_file.h"
#include "engine/run/capped_messages.h"
#include "engine/run/engine_texts.h"
#include "engine/work/ordered_work.h"

namespace {

// Where the umask cannot be read, group and others get nothing of a folder's bits.
constexpr platform::Permissions UnknownUmask = 077;
// Results waiting for the calling thread, per worker, and at most in all: each holds one
// open file. Enough that workers go on with small entries while a large one inflates.
constexpr std::size_t ResultsPerWorker = 8;
constexpr std::size_t MostResults = 128;
// Entries of at least this many bytes start ahead of that window, on up to half the
// workers and with as many results again waiting at most, so that a large entry after
// many small ones does not hold the run up when its turn comes.
constexpr std::int64_t LargeEntryBytes = format::PieceSize;

// What a worker hands the calling thread for one entry.
struct InflatedEntry {
    EntryOutcome outcome = EntryOutcome::Damaged;
    std::unique_ptr<ReplacementFile> file;  // complete, not yet in place
};

// Where a worker writes: the chosen folder as held (none when it could not be opened),
// and whether what is there already stays.
struct Destination {
    const HeldFolder* root = nullptr;
    bool keepExisting = false;
};

// The temporary file for the entry in its folder, reached from the chosen folder; none
// when that folder cannot be reached or the file cannot be created there. skipped:
// something is at the entry's name and existing files are kept.
std::unique_ptr<ReplacementFile> TemporaryFileFor(const PlannedEntry& planned,
                                                  const Destination& destination, bool& skipped)
{
    if (!destination.root)
        return nullptr;
    const std::vector<std::string> parts = PartsOf(planned.name);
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

// Inflates the entry's block, opening its chunks on this worker when the archive is sealed.
InflateResult InflateOnWorker(const PlannedEntry& planned, const ArchiveContents& archive,
                              ReplacementFile* output, std::atomic<std::uint64_t>& bytesDone,
                              const std::function<bool()>& stopRequested)
{
    if (!archive.index.key)
        return InflateBlock(archive.image, planned.block, output, bytesDone, stopRequested);
    SealedBlockBytes bytes(archive.image, planned.block.start, planned.block.storedSize,
                           BlockBinding(archive.index, planned.index));
    if (!bytes.Usable())
        return InflateResult();
    return InflateBytes(bytes, planned.block.size, output, bytesDone, stopRequested);
}

// Inflates one entry on a worker: into a temporary file beside its final name when
// writing, else into nothing. Adds the rest of the entry's size to bytesDone when done,
// so that the bytes of a run add up to its total whatever happens to single entries.
InflatedEntry InflateEntry(const PlannedEntry& planned, const Destination* destination,
                           const ArchiveContents& archive, std::atomic<std::uint64_t>& bytesDone,
                           const std::function<bool()>& stopRequested)
{
    InflatedEntry result;
    if (!planned.inflatable) {
        result.outcome = planned.refusal;
        return result;
    }
    std::int64_t inflated = 0;
    try {
        bool skipped = false;
        if (destination && !(result.file = TemporaryFileFor(planned, *destination, skipped))) {
            result.outcome = skipped ? EntryOutcome::Skipped : EntryOutcome::NotWritten;
        } else {
            const InflateResult inflation =
                InflateOnWorker(planned, archive, result.file.get(), bytesDone, stopRequested);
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
    bytesDone.fetch_add(static_cast<std::uint64_t>(planned.block.size - inflated),
                        std::memory_order_relaxed);
    return result;
}

}  // namespace

ExtractStatus ExtractEntries(const RunContext& run, const ArchiveContents& archive,
                             const std::string& password, const std::string& folder,
                             const ExtractOptions& options, std::vector<EntryReport>& reports)
{
    reports.clear();
    switch (archive.index.status) {
    case format::IndexStatus::TooNew:
        run.ShowMessage(engine_text::NeedsNewerVersion, MessageKind::Error);
        return ExtractStatus::TooNew;
    case format::IndexStatus::Damaged:
    case format::IndexStatus::InBlock:
    case format::IndexStatus::Sealed:
        run.ShowMessage(engine_text::IndexDamaged, MessageKind::Error);
        return ExtractStatus::IndexDamaged;
    case format::IndexStatus::Read: break;
    }
    const std::vector<format::IndexEntry>& entries = archive.index.index.entries;
    if (entries.empty()) {
        run.ShowMessage(engine_text::NoFilesInArchive, MessageKind::Information);
        return ExtractStatus::NoEntries;
    }
    // A verifier that cannot be located cannot confirm any password. A sealed archive's
    // password was proven by opening its index.
    if (!archive.index.key &&
        (!archive.verifier || !VerifierMatches(password, *archive.verifier))) {
        run.ShowMessage(engine_text::IncorrectPassword, MessageKind::Error);
        return ExtractStatus::WrongPassword;
    }

    ProgressWindow& progress = run.progress;
    progress.SetProgressMaximum(static_cast<int>(entries.size()));
    const bool keepExisting = options.writeFiles && !options.replaceExisting;
    const ExtractionPlan whole = PlanExtraction(archive.index.index, archive.index.blocksEnd);
    const std::vector<PlannedEntry>& plan = whole.entries;
    HeldFolder root;
    if (options.writeFiles)
        HeldFolder::OpenChosen(folder, root);
    const Destination destination{root.IsOpen() ? &root : nullptr, keepExisting};
    // Each inflatable size is bounded by its block, and the blocks by the image: no sum
    // of them can wrap.
    std::uint64_t byteTotal = 0;
    for (const PlannedEntry& planned : plan)
        if (planned.inflatable)
            byteTotal += static_cast<std::uint64_t>(planned.block.size);
    progress.SetByteTotal(byteTotal);

    // Workers add every inflated byte, and the rest of an entry's size once it is done;
    // the calling thread reports what has come since it last looked.
    std::atomic<std::uint64_t> bytesDone{0};
    std::uint64_t bytesReported = 0;
    auto reportBytes = [&] {
        const std::uint64_t done = bytesDone.load(std::memory_order_relaxed);
        if (done > bytesReported) {
            progress.AddBytesDone(done - bytesReported);
            bytesReported = done;
        }
    };
    const std::function<bool()> stopRequested = [&run] { return run.StopRequested(); };

    const std::function<InflatedEntry(std::size_t)> produce = [&](std::size_t job) {
        return InflateEntry(plan[job], options.writeFiles ? &destination : nullptr, archive,
                            bytesDone, stopRequested);
    };

    std::vector<EntryReport> decided(entries.size());
    const ReplacementFile::Existing existing =
        keepExisting ? ReplacementFile::Existing::Keep : ReplacementFile::Existing::Replace;
    CappedMessages messages(run, engine_text::MoreCannotBeExtracted);
    const std::function<bool(std::size_t, InflatedEntry&)> consume =
        [&](std::size_t job, InflatedEntry& result) {
            // An entry whose inflation stopped was stopped by this request.
            if (run.StopRequested())
                return false;
            const PlannedEntry& planned = plan[job];
            if (result.file) {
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
            }
            decided[planned.index] = {planned.name, result.outcome};
            if (result.outcome == EntryOutcome::Extracted)
                progress.StepProgress();
            else if (result.outcome != EntryOutcome::Skipped)
                messages.Show(engine_text::CannotBeExtracted(planned.name));
            reportBytes();
            return true;
        };

    const unsigned workers = run.workers;
    const std::size_t resultsAhead = std::min<std::size_t>(ResultsPerWorker * workers, MostResults);
    EarlyJobs largeEntries;
    largeEntries.isEarly = [&plan](std::size_t job) {
        return plan[job].inflatable && plan[job].block.size >= LargeEntryBytes;
    };
    largeEntries.running = std::max(1u, workers / 2);
    largeEntries.held = resultsAhead;
    if (!RunOrdered<InflatedEntry>(plan.size(), workers, resultsAhead, produce, consume,
                                   reportBytes, largeEntries))
        return ExtractStatus::Stopped;
    if (root.IsOpen()) {
        for (const std::string& refused : whole.refusedLinks)
            messages.Show(engine_text::CannotBeExtracted(refused));
        MakeLinks(root, whole.links, existing, messages);
        for (const std::string& refused : whole.refusedFolders)
            messages.Show(engine_text::CannotBeExtracted(refused));
        FinishFolders(root, whole.folders, platform::ProcessUmask().value_or(UnknownUmask),
                      messages);
    }
    messages.Finish();
    reports = std::move(decided);
    return ExtractStatus::Done;
}
