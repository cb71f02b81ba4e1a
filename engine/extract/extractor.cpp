// SPDX-License-Identifier: MIT
// The extractor run: tests the password against the verifier and inflates every entry
// into a folder, from the last entry to the first, locating each block backwards from
// the verifier words.
//
// Entries are inflated on worker threads, each straight into a temporary file in the
// folder; the calling thread takes them in order, from the last entry to the first, and
// does everything visible: it puts each complete file in place, shows the messages and
// reports progress. So a file of the user's is only ever replaced by a complete one.
// A large entry whose piece table holds is inflated piece by piece on every worker into
// its one temporary file (split_entry.h); the calling thread acts on it once, at its last
// piece, as it acts on a whole entry.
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
#include <cstdint>
#include <atomic>
#include <functional>
#include <memory>

#include "engine/extract/entry_job.h"
#include "engine/extract/entry_plan.h"
#include "engine/extract/split_entry.h"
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

// One job of the run: a whole entry, or one piece of a split entry.
struct InflationJob {
    std::size_t entry = 0;  // in the plan
    std::size_t split = 0;  // in the run's split entries, when it has pieces
    std::size_t piece = 0;
    bool ofPieces = false;
    bool lastOfEntry = true;
};

// The run's jobs in the plan's order: one per entry, or one per piece of each entry
// whose piece table holds, so that the pieces of one large entry spread over every
// worker. splits gets those entries, in order.
std::vector<InflationJob> JobsOf(const std::vector<PlannedEntry>& plan,
                                 std::vector<std::unique_ptr<SplitEntry>>& splits)
{
    std::vector<InflationJob> jobs;
    jobs.reserve(plan.size());
    for (std::size_t entry = 0; entry < plan.size(); ++entry) {
        if (!plan[entry].pieceLengths) {
            jobs.push_back({entry, 0, 0, false, true});
            continue;
        }
        splits.push_back(std::make_unique<SplitEntry>(plan[entry]));
        const std::size_t pieces = splits.back()->PieceCount();
        for (std::size_t piece = 0; piece < pieces; ++piece)
            jobs.push_back({entry, splits.size() - 1, piece, true, piece + 1 == pieces});
    }
    return jobs;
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
    ExtractionPlan whole = PlanExtraction(archive.index.index, archive.index.blocksEnd, archive.index.key != nullptr);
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

    std::vector<std::unique_ptr<SplitEntry>> splits;
    const std::vector<InflationJob> jobs = JobsOf(plan, splits);
    const InflationSetting setting{options.writeFiles ? &destination : nullptr, archive.image,
                                   archive.index,
                                   bytesDone, stopRequested};
    const std::function<InflatedEntry(std::size_t)> produce = [&](std::size_t index) {
        const InflationJob& job = jobs[index];
        if (!job.ofPieces)
            return InflateEntry(plan[job.entry], setting);
        splits[job.split]->RunPiece(job.piece, setting);
        return InflatedEntry();
    };

    // Outcomes by index; the reports, names and all, are made once the plan is let go.
    std::vector<EntryOutcome> decided(entries.size(), EntryOutcome::Damaged);
    const ReplacementFile::Existing existing =
        keepExisting ? ReplacementFile::Existing::Keep : ReplacementFile::Existing::Replace;
    CappedMessages messages(run, engine_text::MoreCannotBeExtracted);
    const std::function<bool(std::size_t, InflatedEntry&)> consume =
        [&](std::size_t index, InflatedEntry& result) {
            // An entry whose inflation stopped was stopped by this request.
            if (run.StopRequested())
                return false;
            const InflationJob& job = jobs[index];
            if (!job.lastOfEntry) {
                reportBytes();
                return true;
            }
            if (job.ofPieces) {
                result = splits[job.split]->TakeSettled();
                splits[job.split].reset();
            }
            const PlannedEntry& planned = plan[job.entry];
            PutInPlace(result, existing);
            decided[planned.index] = result.outcome;
            if (result.outcome == EntryOutcome::Extracted)
                progress.StepProgress();
            else if (result.outcome != EntryOutcome::Skipped)
                messages.Show(engine_text::CannotBeExtracted(*planned.name));
            reportBytes();
            return true;
        };

    const unsigned workers = run.workers;
    const std::size_t resultsAhead = std::min<std::size_t>(ResultsPerWorker * workers, MostResults);
    EarlyJobs largeEntries;
    // An entry in pieces is as many short jobs instead.
    largeEntries.isEarly = [&](std::size_t index) {
        const PlannedEntry& planned = plan[jobs[index].entry];
        return !jobs[index].ofPieces && planned.inflatable && planned.block.size >= LargeEntryBytes;
    };
    largeEntries.running = std::max(1u, workers / 2);
    largeEntries.held = resultsAhead;
    if (!RunOrdered<InflatedEntry>(jobs.size(), workers, resultsAhead, produce, consume,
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
    std::vector<PlannedEntry>().swap(whole.entries);
    reports.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i)
        reports.push_back({entries[i].name, decided[i]});
    return ExtractStatus::Done;
}
