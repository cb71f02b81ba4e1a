// SPDX-License-Identifier: MIT
// The extractor run: tests the password against the verifier and inflates every entry
// into a folder, from the last entry to the first, locating each block backwards from
// the verifier words.
//
// Entries are inflated on worker threads, each straight into a temporary file in the
// folder; the calling thread takes them in order, from the last entry to the first, and
// does everything visible: it puts each complete file in place, shows the messages and
// reports progress. So a file of the user's is only ever replaced by a complete one, and
// of two entries with one name the first of the index is left, whatever the threads do.
//
// The image may be damaged or hostile. Every block is checked against the image before
// it is read, no size is trusted beyond what its block could inflate to, and no name
// leaves the folder. An entry that fails is named in one message and the run goes on.

#include <algorithm>
#include <atomic>
#include <limits>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "engine/archive_engine.h"
#include "engine/extract/entry_inflation.h"
#include "engine/format/index_entries.h"
#include "engine/platform/file_status.h"
#include "engine/platform/input_file.h"
#include "engine/platform/replacement_file.h"
#include "engine/platform/stored_names.h"
#include "engine/work/ordered_work.h"

namespace {

constexpr char CannotExtract[] = " -- cannot be extracted. Continuing with other files.";
// After this many per-entry messages in one run the rest are only counted.
constexpr int MessageLimit = 20;
// A new file gets these permission bits, less the umask.
constexpr platform::Permissions NewFileMode = 0666;
// Results waiting for the calling thread, per worker, and at most in all: each holds one
// open file. Enough that workers go on with small entries while a large one inflates.
constexpr std::size_t ResultsPerWorker = 8;
constexpr std::size_t MostResults = 128;
// Entries of at least this many bytes start ahead of that window, on up to half the
// workers and with as many results again waiting at most, so that a large entry after
// many small ones does not hold the run up when its turn comes.
constexpr std::int64_t LargeEntryBytes = format::PieceSize;

// Deflate's densest code turns 2 bits (a 1-bit length code and a 1-bit distance code)
// into 258 bytes, 1032 bytes per input byte; the zlib header and trailer, and the slack,
// more than cover the block headers and the first literal. No block of c bytes can
// inflate to more than MaxInflateRatio * c + InflateSlack bytes.
constexpr std::int64_t MaxInflateRatio = 1032;
constexpr std::int64_t InflateSlack = 64;

// Whether a block of storedSize bytes could inflate to size bytes; a bound beyond the
// 64-bit range holds any size.
bool CouldInflateTo(std::int64_t storedSize, std::int64_t size)
{
    constexpr std::int64_t LargestBoundedStore =
        (std::numeric_limits<std::int64_t>::max() - InflateSlack) / MaxInflateRatio;
    return storedSize > LargestBoundedStore || size <= MaxInflateRatio * storedSize + InflateSlack;
}

// Names that would not make a file inside the folder. A stored name never holds '/'.
bool IsRefusedName(const std::string& name)
{
    return name.empty() || name == "." || name == ".." || !platform::CanHoldName(name);
}

// Where the file system takes names that differ only in case for one, an entry whose
// name differs only in case from an earlier one's is refused: the first of the index is
// left, as for two entries of the very same name, and the others are named.
std::vector<bool> CaseTwins(const std::vector<IndexEntry>& entries)
{
    std::vector<bool> twins(entries.size(), false);
    if (!platform::NamesIgnoreCase())
        return twins;
    std::map<std::string, const std::string*> first;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto [at, added] =
            first.emplace(platform::ComparedName(entries[i].name), &entries[i].name);
        twins[i] = !added && *at->second != entries[i].name;
    }
    return twins;
}

// One entry as the run handles it, in the order of the run (the last entry first).
struct PlannedEntry {
    std::size_t index = 0;  // in the index
    std::string name;
    std::string outputPath;
    bool inflatable = false;  // usable sizes, a block inside the image, a file name
    bool existedBefore = false;
    BlockPlace block;
};

// Locates every block backwards from the verifier words. The distance grows by every
// usable compressed size, extracted or not; an entry without one has no block that could
// be located: it takes no room, and the blocks before it are looked for as if it had
// none (a wrong guess fails their zlib checks and is reported for each).
std::vector<PlannedEntry> PlanEntries(const std::vector<IndexEntry>& entries,
                                      std::int64_t indexOffset, const std::string& folder,
                                      bool lookForExisting)
{
    const std::vector<bool> caseTwins = CaseTwins(entries);
    std::vector<PlannedEntry> plan;
    plan.reserve(entries.size());
    std::int64_t distance = format::VerifierSize;
    for (std::size_t i = entries.size(); i-- > 0;) {
        const IndexEntry& entry = entries[i];
        PlannedEntry planned;
        planned.index = i;
        planned.name = entry.name;
        planned.outputPath = platform::JoinPath(folder, entry.name);
        if (entry.storedSize) {
            // Past the start of the image either way: saturate instead of wrapping.
            distance = *entry.storedSize > std::numeric_limits<std::int64_t>::max() - distance
                           ? std::numeric_limits<std::int64_t>::max()
                           : distance + *entry.storedSize;
        }
        const std::int64_t start = indexOffset - distance;
        planned.inflatable = !IsRefusedName(entry.name) && !caseTwins[i] && entry.size &&
                             entry.storedSize && start >= 0 &&
                             CouldInflateTo(*entry.storedSize, *entry.size);
        if (planned.inflatable) {
            planned.block = {start, *entry.storedSize, *entry.size};
            planned.existedBefore = lookForExisting && platform::SomethingAt(planned.outputPath);
        }
        plan.push_back(std::move(planned));
    }
    return plan;
}

// What a worker hands the calling thread for one entry.
struct InflatedEntry {
    EntryOutcome outcome = EntryOutcome::Damaged;
    std::unique_ptr<ReplacementFile> file;  // complete, not yet in place
};

// A temporary file in the folder of path, or none when it cannot be created there.
std::unique_ptr<ReplacementFile> TemporaryFileFor(const std::string& path)
{
    auto file = std::make_unique<ReplacementFile>();
    if (!file->Create(path, NewFileMode))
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

// Inflates one entry on a worker: into a temporary file beside its final name when
// writing, else into nothing. Adds the rest of the entry's size to bytesDone when done,
// so that the bytes of a run add up to its total whatever happens to single entries.
InflatedEntry InflateEntry(const PlannedEntry& planned, bool writeFiles, const InputFile& image,
                           std::atomic<std::uint64_t>& bytesDone,
                           const std::function<bool()>& stopRequested)
{
    InflatedEntry result;
    if (!planned.inflatable)
        return result;
    std::int64_t inflated = 0;
    try {
        if (planned.existedBefore) {
            result.outcome = EntryOutcome::Skipped;
        } else if (writeFiles && !(result.file = TemporaryFileFor(planned.outputPath))) {
            result.outcome = EntryOutcome::NotWritten;
        } else {
            const InflateResult inflation =
                InflateBlock(image, planned.block, result.file.get(), bytesDone, stopRequested);
            inflated = inflation.inflated;
            result.outcome = OutcomeOf(inflation.outcome);
            if (result.outcome != EntryOutcome::Extracted)
                result.file.reset();
        }
    } catch (const std::bad_alloc&) {
        // No memory for the file's bookkeeping: the entry cannot be extracted.
        result = InflatedEntry();
    }
    bytesDone.fetch_add(static_cast<std::uint64_t>(planned.block.size - inflated),
                        std::memory_order_relaxed);
    return result;
}

// Per-entry messages, the first MessageLimit shown as they come, the rest counted and
// shown as one at the end.
class EntryMessages {
public:
    explicit EntryMessages(ArchiveEngine& engine) : engine(engine) {}

    void CannotBeExtracted(const std::string& name)
    {
        if (shown < MessageLimit) {
            ++shown;
            engine.ShowMessage(name + CannotExtract, MessageKind::Error);
        } else {
            ++unshown;
        }
    }

    void Finish()
    {
        if (unshown > 0)
            engine.ShowMessage(std::to_string(unshown) + " more files cannot be extracted.",
                               MessageKind::Error);
    }

private:
    ArchiveEngine& engine;
    int shown = 0;
    std::uint64_t unshown = 0;
};

}  // namespace

std::int16_t ArchiveEngine::ExtractArchive(const std::string& folder, const std::string& password,
                                           ProgressWindow* window)
{
    std::vector<EntryReport> reports;
    return ExtractArchive(folder, password, window, ExtractOptions{}, reports);
}

std::int16_t ArchiveEngine::ExtractArchive(const std::string& folder, const std::string& password,
                                           ProgressWindow* window, const ExtractOptions& options,
                                           std::vector<EntryReport>& reports)
{
    reports.clear();
    progressWindow = window;
    if (!window)
        return -1;
    if (StopRequested())
        return Stopped;

    const std::vector<IndexEntry> entries = IndexEntries(*this);
    if (entries.empty()) {
        ShowMessage("No files found in archive.", MessageKind::Information);
        return 0;
    }

    // A verifier that cannot be located cannot confirm any password.
    std::vector<const unsigned char*> locations;
    LocateVerifier(locations);
    const std::int16_t passwordStatus =
        locations.size() == 2 ? CheckPassword(password, locations) : std::int16_t{-1};
    if (passwordStatus != 0) {
        ShowMessage("Incorrect password supplied.", MessageKind::Error);
        return passwordStatus;
    }

    progressWindow->SetProgressMaximum(static_cast<int>(entries.size()));
    const bool keepExisting = options.writeFiles && !options.replaceExisting;
    const std::vector<PlannedEntry> plan = PlanEntries(entries, *indexOffset, folder, keepExisting);
    // Each inflatable size is bounded by its block, and the blocks by the image: no sum
    // of them can wrap.
    std::uint64_t byteTotal = 0;
    for (const PlannedEntry& planned : plan)
        if (planned.inflatable)
            byteTotal += static_cast<std::uint64_t>(planned.block.size);
    progressWindow->SetByteTotal(byteTotal);

    // Workers add every inflated byte, and the rest of an entry's size once it is done;
    // the calling thread reports what has come since it last looked.
    std::atomic<std::uint64_t> bytesDone{0};
    std::uint64_t bytesReported = 0;
    auto reportBytes = [&] {
        const std::uint64_t done = bytesDone.load(std::memory_order_relaxed);
        if (done > bytesReported) {
            progressWindow->AddBytesDone(done - bytesReported);
            bytesReported = done;
        }
    };
    const std::function<bool()> stopRequested = [this] { return StopRequested(); };

    const std::function<InflatedEntry(std::size_t)> produce = [&](std::size_t job) {
        return InflateEntry(plan[job], options.writeFiles, selfImage, bytesDone, stopRequested);
    };

    std::vector<EntryReport> decided(entries.size());
    std::set<std::string> placedByThisRun;
    EntryMessages messages(*this);
    const std::function<bool(std::size_t, InflatedEntry&)> consume =
        [&](std::size_t job, InflatedEntry& result) {
            // An entry whose inflation stopped was stopped by this request.
            if (StopRequested())
                return false;
            const PlannedEntry& planned = plan[job];
            if (result.file) {
                // A name this run has put in place already is replaced even when existing
                // files are kept: the first of two entries with one name is the one left.
                const bool replace =
                    !keepExisting || placedByThisRun.count(planned.name) != 0;
                switch (result.file->Commit(replace ? ReplacementFile::Existing::Replace
                                                    : ReplacementFile::Existing::Keep)) {
                case ReplacementFile::CommitResult::Committed:
                    if (keepExisting)
                        placedByThisRun.insert(planned.name);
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
                progressWindow->StepProgress();
            else if (result.outcome != EntryOutcome::Skipped)
                messages.CannotBeExtracted(planned.name);
            reportBytes();
            return true;
        };

    const unsigned workers = WorkerCount();
    const std::size_t resultsAhead = std::min<std::size_t>(ResultsPerWorker * workers, MostResults);
    EarlyJobs largeEntries;
    largeEntries.isEarly = [&plan](std::size_t job) {
        return plan[job].inflatable && plan[job].block.size >= LargeEntryBytes;
    };
    largeEntries.running = std::max(1u, workers / 2);
    largeEntries.held = resultsAhead;
    if (!RunOrdered<InflatedEntry>(plan.size(), workers, resultsAhead, produce, consume,
                                   reportBytes, largeEntries))
        return Stopped;
    messages.Finish();
    reports = std::move(decided);
    return 0;
}
