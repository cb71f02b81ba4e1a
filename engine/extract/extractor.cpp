// SPDX-License-Identifier: MIT
// The extractor run: tests the password against the verifier and inflates every entry
// into a folder, from the last entry to the first, locating each block backwards from
// the verifier words.
//
// Entries are inflated on worker threads, each straight into a temporary file in the
// folder, which the worker that completed it puts in place where its name is free, so
// that the files of a tree go in on every core; the calling thread takes the results in
// order, from the last entry to the first, and does everything visible: it confirms each
// file (or, where a file of the name is to be replaced, puts it in place itself), shows
// the messages and reports progress. A file placed by a worker whose turn never comes (the
// run stopped, or ran out of memory) is withdrawn, so a stopped run leaves in place only
// the files it reported, and a file of the user's is only ever replaced by a complete one
// in its turn (entry_placing.h). Names are claimed before the run (entry_plan.h), so that
// of two entries with one name the first of the index is written and the other named,
// whatever the threads do; two names that the folder takes for one are met in the turns,
// by what the run made (made_by_run.h), and settled the same way. An entry that failed for lack of space is tried again alone
// once every other has settled (the space the others held may be free by then); its turn,
// and the turns after it, wait for that.
//
// The chosen folder is opened once; every folder below it is reached one part at a time
// from that descriptor (tree_places.h), so a folder swapped for a link meanwhile sends
// nothing outside. Each worker keeps the way to the folder it last wrote in, and its
// inflation buffers, for the next entry. A large entry whose piece table holds is
// inflated piece by piece on every worker into its one file (split_entry.h). Links are made after every file, and the
// folders' bits and times set after all their content.
//
// A run asked for some stored paths (ExtractOptions::paths) plans the whole archive, so
// that names meet as they would in a run of everything, then narrows the plan
// (plan_selection.h): the entries not asked for are reported NotAsked and their blocks
// never read.
//
// The image may be damaged or hostile. Every block is checked against the image before
// it is read, no size is trusted beyond what its block could inflate to, and no name
// leaves the folder. An entry that fails is named in one message and the run goes on.

#include "engine/extract/extractor.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <new>

#include "engine/extract/entry_groups.h"
#include "engine/extract/entry_job.h"
#include "engine/extract/entry_placing.h"
#include "engine/extract/entry_plan.h"
#include "engine/extract/made_by_run.h"
#include "engine/format/path_selection.h"
#include "engine/extract/plan_selection.h"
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
// Jobs (entry_groups.h) whose results wait for the calling thread, per worker, and at
// most in all. Enough that workers go on with other folders while a large entry
// inflates or a large folder is written; a waiting result holds no descriptor (its file
// is closed), so a window of thousands of files costs little memory. Large entries start
// ahead of that window, on up to half the workers and with as many jobs again waiting at
// most, so that a large entry after many small ones does not hold the run up when its
// turn comes.
constexpr std::size_t JobsPerWorker = 32;
constexpr std::size_t MostJobs = 512;

// Folders a worker holds on the way to the last folder it wrote in, shared out from this
// many in all (each is a descriptor), but never fewer than a short way's.
constexpr std::size_t HeldFoldersInAll = 256;
constexpr std::size_t LeastHeldPerWorker = 4;
// Folders the calling thread holds on its own way, for the turns that look at a name.
constexpr std::size_t TurnHeld = 16;

// A job of the run: entries [first, end) of the plan, whole, or one piece of a large
// entry whose table holds (split: its place in the run's split entries).
struct InflationJob {
    std::size_t first = 0;
    std::size_t end = 0;
    bool large = false;
    bool ofPieces = false;
    std::size_t split = 0;
    std::size_t piece = 0;
    bool lastOfEntry = true;
};

// The run's jobs in the plan's order: the groups of entry_groups.h, each large entry in
// pieces a job per piece, so that its pieces spread over every worker. splits gets those
// entries, in order.
std::vector<InflationJob> JobsOf(const std::vector<PlannedEntry>& plan, unsigned workers,
                                 std::vector<std::unique_ptr<SplitEntry>>& splits)
{
    std::vector<InflationJob> jobs;
    for (const EntryGroup& group : GroupByFolder(plan, workers)) {
        const PlannedEntry& first = plan[group.first];
        if (group.end - group.first != 1 || !first.pieceLengths) {
            jobs.push_back({group.first, group.end, group.large, false, 0, 0, true});
            continue;
        }
        splits.push_back(std::make_unique<SplitEntry>(first));
        const std::size_t pieces = splits.back()->PieceCount();
        for (std::size_t piece = 0; piece < pieces; ++piece)
            jobs.push_back({group.first, group.end, false, true, splits.size() - 1, piece,
                            piece + 1 == pieces});
    }
    return jobs;
}

}  // namespace

ExtractResult ExtractEntries(const RunContext& run, const ArchiveContents& archive,
                             const ExtractionAsked& asked)
{
    ExtractResult result;
    const std::vector<format::IndexEntry>& entries = archive.index.index.entries;
    PathSelection selection(asked.options.paths);
    // An archive of folders (or links) only is no empty one: it has them to make.
    if (entries.empty() && archive.index.index.folders.empty() &&
        archive.index.index.links.empty()) {
        run.ShowMessage(engine_text::NoFilesInArchive, MessageKind::Information);
        result.status = ExtractStatus::NoEntries;
        result.pathsUnmatched = selection.Unmatched();
        return result;
    }
    // A verifier that cannot be located cannot confirm any password. A sealed archive's
    // password was proven by opening its index.
    if (!archive.index.key &&
        (!archive.verifier || !VerifierMatches(asked.password, *archive.verifier))) {
        run.ShowMessage(engine_text::IncorrectPassword, MessageKind::Error);
        result.status = ExtractStatus::WrongPassword;
        return result;
    }
    const ExtractOptions& options = asked.options;

    const bool keepExisting = options.writeFiles && !options.replaceExisting;
    const platform::Existing existing =
        keepExisting ? platform::Existing::Keep : platform::Existing::Replace;
    ExtractionPlan whole =
        PlanExtraction(archive.index.index, archive.index.blocksEnd, archive.index.key != nullptr);
    NarrowPlan(whole, selection);
    result.pathsUnmatched = selection.Unmatched();
    const std::vector<PlannedEntry>& plan = whole.entries;
    ProgressWindow& progress = run.progress;
    const auto isAsked = [](const PlannedEntry& planned) {
        return planned.inflatable || planned.refusal != EntryOutcome::NotAsked;
    };
    progress.SetProgressMaximum(
        static_cast<int>(std::count_if(plan.begin(), plan.end(), isAsked)));
    auto chosen = std::make_shared<HeldFolder>();
    if (options.writeFiles)
        HeldFolder::OpenChosen(asked.folder, *chosen);
    const std::shared_ptr<const HeldFolder> root = std::move(chosen);
    const unsigned workers = run.workers;
    const std::size_t slots = std::max(workers, 1u);
    MadeByRun made(entries);
    const std::size_t heldPerWorker = std::max(LeastHeldPerWorker, HeldFoldersInAll / slots);
    const Destination destination{root, options.writeFiles, existing, heldPerWorker, made};
    // An entry done again in its turn, to take its name from a later entry's file.
    const Destination replacing{root, options.writeFiles, platform::Existing::Replace,
                                heldPerWorker, made};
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

    // Each worker's own state, by the number RunOrdered gives it, and what the workers
    // hand the calling thread for each entry (made before the run, so that no worker needs
    // memory to hand it over); declared before the run so that they outlive it.
    std::vector<std::unique_ptr<WorkerState>> states(slots);
    std::vector<InflatedEntry> inflated(plan.size());
    std::vector<std::unique_ptr<SplitEntry>> splits;
    const std::vector<InflationJob> jobs = JobsOf(plan, workers, splits);
    const InflationSetting setting{destination, archive.image, archive.index, bytesDone,
                                   stopRequested};
    const std::function<bool(std::size_t, unsigned)> produce = [&](std::size_t index,
                                                                   unsigned worker) {
        const InflationJob& job = jobs[index];
        if (job.ofPieces) {
            splits[job.split]->RunPiece(job.piece, setting, states[worker]);
            return true;
        }
        for (std::size_t i = job.first; i < job.end; ++i)
            inflated[i] = InflateEntry(plan[i], setting, states[worker]);
        return true;
    };

    std::vector<EntryResult> decided(entries.size());
    CappedMessages messages(run, engine_text::MoreCannotBeExtracted);
    // Records the entry's result, its message shown, in its turn.
    auto decide = [&](std::size_t i) {
        const PlannedEntry& planned = plan[i];
        InflatedEntry& entry = inflated[i];
        decided[planned.index] = {*planned.name, entry.outcome, entry.damagedAt,
                                  entry.TakeSystemReason()};
        if (entry.outcome == EntryOutcome::Extracted)
            progress.StepProgress();
        else if (entry.outcome != EntryOutcome::Skipped && entry.outcome != EntryOutcome::NotAsked)
            messages.Show(engine_text::CannotBeExtracted(*planned.name));
    };
    // The plan runs from the last entry of the index to the first.
    auto planPlace = [&plan](std::size_t index) { return plan.size() - 1 - index; };
    // What has the name of each entry that is NameCollides, by its place in the index: few.
    std::map<std::size_t, MadeByRun::Maker> heldBy;
    // The file of the later entry at index gave its name to the earlier entry at by, which
    // now holds the name for every entry that collided with that file too.
    auto displace = [&](std::size_t index, std::size_t by) {
        for (auto& [collided, maker] : heldBy)
            if (!maker.folder && maker.entry == index)
                maker.entry = by;
        heldBy[index] = {false, by};
        const std::size_t j = planPlace(index);
        inflated[j].outcome = EntryOutcome::NameCollides;
        // A result is named once decided (no usable name is empty).
        if (!decided[index].name.empty()) {
            EntryResult& result = decided[index];
            if (result.outcome != EntryOutcome::NameCollides)
                messages.Show(engine_text::CannotBeExtracted(result.name));
            result.outcome = EntryOutcome::NameCollides;
        }
    };
    // The calling thread's own way and state, for what an entry's turn looks at or does
    // again itself, and the bytes of what it does again (in the run's already).
    HeldWay turnWay(root, TurnHeld, &made);
    std::unique_ptr<WorkerState> alone;
    std::atomic<std::uint64_t> again{0};
    const InflationSetting replacingSetting{replacing, archive.image, archive.index, again,
                                            stopRequested};
    // What the run made at the name of a planned entry, looked at from the calling thread.
    auto makerAtName = [&](const PlannedEntry& planned) -> std::optional<MadeByRun::Maker> {
        const std::vector<std::string> parts = PartsOf(*planned.name);
        const std::shared_ptr<const HeldFolder> parent = turnWay.Reach(parts, parts.size() - 1);
        return parent ? made.MakerAt(*parent, parts.back()) : std::nullopt;
    };
    // The entry's turn: its file confirmed or put in place. A name kept as one that was
    // there before the run (Keep) may be one the run made: a folder or an earlier entry's
    // file keeps it, and this entry is named; a later entry's file gives it up to this
    // one, done again to take it. False when that was stopped by a request.
    auto takeTurn = [&](std::size_t i) {
        InflatedEntry& entry = inflated[i];
        const std::size_t index = plan[i].index;
        if (entry.outcome == EntryOutcome::Skipped) {
            if (const std::optional<MadeByRun::Maker> maker = makerAtName(plan[i])) {
                if (maker->folder || maker->entry < index) {
                    entry.outcome = EntryOutcome::NameCollides;
                    heldBy[index] = *maker;
                } else {
                    entry = InflateEntry(plan[i], replacingSetting, alone);
                    if (run.StopRequested())
                        return false;
                }
            }
        }
        if (entry.file) {
            const PlacingTurn turn = ConfirmPlacing(entry, index, existing, made);
            if (turn.displaced)
                displace(*turn.displaced, index);
            else if (turn.keptBy)
                heldBy[index] = *turn.keptBy;
        }
        entry.file.reset();
        return true;
    };
    // An entry that failed for lack of space may have failed only for the space others
    // held at the same time: it is tried again once they have all settled, and its turn,
    // and that of every entry after it, waits until then, so that the messages keep the
    // run's order whatever the threads did.
    auto lackedSpace = [](const InflatedEntry& entry) {
        return entry.outcome == EntryOutcome::NotWritten && entry.OutOfSpace();
    };
    std::vector<std::size_t> waiting;
    const std::function<bool(std::size_t, bool&)> consume = [&](std::size_t index, bool&) {
        const InflationJob& job = jobs[index];
        if (job.ofPieces) {
            if (!job.lastOfEntry) {
                reportBytes();
                return true;
            }
            inflated[job.first] = splits[job.split]->TakeSettled();
            splits[job.split].reset();
        }
        for (std::size_t i = job.first; i < job.end; ++i) {
            // An entry whose inflation stopped was stopped by this request.
            if (run.StopRequested())
                return false;
            if (!takeTurn(i))
                return false;
            const InflatedEntry& entry = inflated[i];
            if (!waiting.empty() || lackedSpace(entry))
                waiting.push_back(i);
            else
                decide(i);
            reportBytes();
        }
        return true;
    };

    const std::size_t jobsAhead = std::min<std::size_t>(JobsPerWorker * slots, MostJobs);
    EarlyJobs largeEntries;
    // An entry in pieces is as many short jobs instead.
    largeEntries.isEarly = [&jobs](std::size_t index) { return jobs[index].large; };
    largeEntries.running = std::max(1u, workers / 2);
    largeEntries.held = jobsAhead;
    if (!RunOrdered<bool>(jobs.size(), workers, jobsAhead, produce, consume, reportBytes,
                          largeEntries)) {
        result.status = ExtractStatus::Stopped;
        return result;
    }
    // The workers' ways let go, for the links' and the folders' own.
    states.clear();
    // Each entry that lacked space is tried again once, alone, the smallest first, until a
    // retry lacks space too (the larger ones then would not fit either). Its bytes are in
    // the run's already: the retry counts apart. The turns then come in the run's order.
    std::vector<std::size_t> retries;
    for (const std::size_t i : waiting)
        if (lackedSpace(inflated[i]))
            retries.push_back(i);
    std::stable_sort(retries.begin(), retries.end(), [&plan](std::size_t a, std::size_t b) {
        return plan[a].block.size < plan[b].block.size;
    });
    const InflationSetting retrying{destination, archive.image, archive.index, again,
                                    stopRequested};
    for (const std::size_t i : retries) {
        inflated[i] = InflateEntry(plan[i], retrying, alone);
        // A file placed for a turn that never comes is withdrawn as it goes.
        if (run.StopRequested()) {
            result.status = ExtractStatus::Stopped;
            return result;
        }
        if (!takeTurn(i)) {
            result.status = ExtractStatus::Stopped;
            return result;
        }
        if (lackedSpace(inflated[i]))
            break;
    }
    alone.reset();
    turnWay.Forget();
    for (const std::size_t i : waiting)
        decide(i);
    result.refusedItems = whole.refusedItems;
    if (root->IsOpen()) {
        for (const RefusedItem& refused : whole.refusedItems)
            if (refused.isLink)
                messages.Show(engine_text::CannotBeExtracted(refused.name));
        std::vector<RefusedItem> notMade;
        MakeLinks(root, whole.links, existing, made, messages, notMade);
        for (const RefusedItem& refused : whole.refusedItems)
            if (!refused.isLink)
                messages.Show(engine_text::CannotBeExtracted(refused.name));
        FinishFolders(root, whole.folders, whole.foldersLeftEmpty,
                      platform::ProcessUmask().value_or(UnknownUmask), workers, made, messages,
                      notMade);
        result.refusedItems.insert(result.refusedItems.end(),
                                   std::make_move_iterator(notMade.begin()),
                                   std::make_move_iterator(notMade.end()));
    }
    messages.Finish();
    result.status = ExtractStatus::Done;
    result.entries = std::move(decided);
    for (const auto& [index, maker] : heldBy)
        result.heldNames.push_back(
            {index, maker.folder ? std::nullopt : std::optional<std::size_t>(maker.entry)});
    return result;
}
