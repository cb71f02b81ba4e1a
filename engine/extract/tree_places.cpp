// SPDX-License-Identifier: MIT
#include "engine/extract/tree_places.h"

#include <algorithm>
#include <functional>
#include <mutex>
#include <optional>

#include "engine/extract/depth_gate.h"
#include "engine/extract/entry_plan.h"
#include "engine/platform/failure_note.h"
#include "engine/run/engine_texts.h"
#include "engine/work/ordered_work.h"

namespace {

// Folders on the way are made open to all, less the umask: the folder's own bits come
// after its content, so that a read-only folder still takes its files.
constexpr platform::Permissions WayFolderMode = 0777;

// Links are made on the calling thread alone, most of them in a few folders deep: as
// deep as a way is held there; folders are finished by the workers, who share as many
// (the run's workers have let theirs go by then: a tree 32 folders deep took half as long
// again to finish with 64).
constexpr std::size_t FinishingWayDepth = 256;
// Folders are finished by as many workers as have this many each, this many to a job, and
// by four at most: each folder on a way is opened and closed, which takes the process's
// table of descriptors one thread at a time, so more threads wait on it more than they
// gain (a tree 32 folders deep finished in 16 ms on 15 threads, 10.5 ms on 4; a shallow
// one of 2,300 folders alike on either).
constexpr std::size_t FoldersWorthAThread = 16;
constexpr unsigned MostFinishers = 4;
constexpr std::size_t FoldersPerJob = 8;

// The owner's search bit of a folder: without it, no way goes through the folder.
constexpr platform::Permissions OwnerSearch = 0100;

}  // namespace

HeldWay::HeldWay(Folder root, std::size_t mostHeld, MadeByRun* made)
    : root(std::move(root)), mostHeld(mostHeld), made(made)
{
}

void HeldWay::Forget()
{
    names.clear();
    held.clear();
    last.reset();
}

HeldWay::Folder HeldWay::Reach(const std::vector<std::string>& parts, std::size_t count)
{
    reachedHeld = true;
    if (count == 0)
        return root;
    std::size_t shared = 0;
    while (shared < count && shared < names.size() && names[shared] == parts[shared])
        ++shared;
    if (shared == count && count == names.size())
        return last ? last : held[count - 1];
    // Go on from the last folder reached when it is on the way; else from the deepest
    // folder held that is.
    if (shared < names.size() || !last) {
        shared = std::min(shared, held.size());
        held.erase(held.begin() + static_cast<std::ptrdiff_t>(shared), held.end());
        last.reset();
    }
    names.resize(shared);
    Folder at = last ? last : shared > 0 ? held.back() : root;
    for (std::size_t i = shared; i < count; ++i) {
        reachedHeld = false;
        auto next = std::make_shared<HeldFolder>();
        const HeldFolder::OpenResult opened = at->MakeChild(parts[i], WayFolderMode, *next);
        if (opened != HeldFolder::OpenResult::Opened && opened != HeldFolder::OpenResult::Made) {
            NoteRefusal(opened, *at, parts[i]);
            Forget();
            return nullptr;
        }
        if (opened == HeldFolder::OpenResult::Made) {
            madeAny = true;
            if (made)
                if (const std::optional<platform::FileIdentity> identity = next->Identity())
                    made->NoteFolder(*identity);
        }
        names.push_back(parts[i]);
        at = std::move(next);
        if (!last && held.size() < mostHeld)
            held.push_back(at);
        else
            last = at;
    }
    return at;
}

void HeldWay::NoteRefusal(HeldFolder::OpenResult opened, const HeldFolder& parent,
                          const std::string& name)
{
    refusal = opened;
    failureReason.clear();
    blockedByRun.reset();
    if (opened == HeldFolder::OpenResult::Link || opened == HeldFolder::OpenResult::NotFolder) {
        if (made)
            blockedByRun = made->MakerAt(parent, name);
        return;
    }
    platform::FailureNote failure;
    failure.RecordLastFailure();
    failureReason = failure.Reason();
}

namespace {

// The record at path not made, for the reason the way to it gave (HeldWay::Refusal).
RefusedItem NotReached(const std::string& path, bool isLink, const HeldWay& way)
{
    RefusedItem item{path, isLink, ItemRefusal::NotMade, {}};
    const HeldFolder::OpenResult refusal = way.Refusal();
    if (refusal == HeldFolder::OpenResult::Link || refusal == HeldFolder::OpenResult::NotFolder)
        item.reason = way.BlockedByRun() ? ItemRefusal::NameCollides : ItemRefusal::Blocked;
    else
        item.systemReason = way.FailureReason();
    return item;
}

// The record at path, which the system refused to make (its code the thread's last).
RefusedItem RefusedBySystem(const std::string& path, bool isLink)
{
    platform::FailureNote failure;
    failure.RecordLastFailure();
    return {path, isLink, ItemRefusal::NotMade, failure.Reason()};
}

}  // namespace

void MakeLinks(const std::shared_ptr<const HeldFolder>& root,
               const std::vector<format::SymbolicLinkRecord>& links, platform::Existing existing,
               MadeByRun& made, CappedMessages& messages, std::vector<RefusedItem>& notMade)
{
    HeldWay way(root, FinishingWayDepth, &made);
    for (const format::SymbolicLinkRecord& link : links) {
        const std::vector<std::string> parts = PartsOf(link.path);
        const std::shared_ptr<const HeldFolder> parent = way.Reach(parts, parts.size() - 1);
        std::optional<RefusedItem> refused;
        if (!parent) {
            refused = NotReached(link.path, true, way);
        } else if (made.MakerAt(*parent, parts.back())) {
            refused = RefusedItem{link.path, true, ItemRefusal::NameCollides, {}};
        } else if (parent->MakeSymbolicLink(parts.back(), link.target, existing) ==
                   HeldFolder::LinkResult::Failed) {
            refused = RefusedBySystem(link.path, true);
        }
        if (refused) {
            messages.Show(engine_text::CannotBeExtracted(link.path));
            notMade.push_back(std::move(*refused));
        }
    }
}

namespace {

// A run of folders of the list for one worker, and the depth it waits for (0 for the
// deepest folders) where the order counts.
struct FinishingJob {
    std::size_t first = 0;
    std::size_t end = 0;
    std::size_t depth = 0;
};

// Jobs of up to FoldersPerJob folders of one depth each, and how many each depth has: the
// list is deepest first.
std::vector<FinishingJob> JobsByDepth(const std::vector<format::FolderRecord>& folders,
                                      std::vector<std::size_t>& jobsOfDepth)
{
    std::vector<FinishingJob> jobs;
    for (std::size_t i = 0; i < folders.size(); ++i) {
        const bool newDepth = jobs.empty() || DepthOf(folders[i].path) !=
                                                  DepthOf(folders[jobs.back().first].path);
        if (newDepth)
            jobsOfDepth.push_back(0);
        if (newDepth || jobs.back().end - jobs.back().first == FoldersPerJob) {
            jobs.push_back({i, i, jobsOfDepth.size() - 1});
            ++jobsOfDepth.back();
        }
        jobs.back().end = i + 1;
    }
    return jobs;
}

// The folders that could not be finished, by their place in the list, with why.
using FolderFailures = std::vector<std::pair<std::size_t, RefusedItem>>;

// Gives the folders of the jobs their bits and times on the workers (a job waiting at the
// gate, when there is one, for the depths before its own), the ones that cannot be into
// failures; true when no folder had to be made on the way.
bool RunFinishing(const std::shared_ptr<const HeldFolder>& root,
                  const std::vector<format::FolderRecord>& folders, platform::Permissions umask,
                  unsigned workers, const std::vector<FinishingJob>& jobs, DepthGate* gate,
                  MadeByRun& made, FolderFailures& failures)
{
    // One way per worker number, kept from one job to the next.
    const unsigned slots = std::clamp(workers, 1u, MostFinishers);
    std::vector<HeldWay> ways(slots, HeldWay(root, FinishingWayDepth / slots + 1, &made));
    failures.clear();
    std::mutex failuresMutex;
    const auto finish = [&](const format::FolderRecord& folder,
                            HeldWay& way) -> std::optional<RefusedItem> {
        const std::vector<std::string> parts = PartsOf(folder.path);
        const std::shared_ptr<const HeldFolder> reached = way.Reach(parts, parts.size());
        if (!reached)
            return NotReached(folder.path, false, way);
        if (!reached->SetPermissions(folder.bits & platform::AccessBits & ~umask))
            return RefusedBySystem(folder.path, false);
        // A time before 1970 or after 2038 is kept where the file system can hold it;
        // where it cannot, the folder is still there with its content.
        reached->SetModificationTime(folder.time);
        return std::nullopt;
    };
    const std::function<bool(std::size_t, unsigned)> produce = [&](std::size_t index,
                                                                   unsigned worker) {
        const FinishingJob& job = jobs[index];
        std::optional<DepthGate::Pass> pass;
        if (gate)
            pass.emplace(*gate, job.depth);
        for (std::size_t i = job.first; i < job.end; ++i)
            if (std::optional<RefusedItem> failed = finish(folders[i], ways[worker])) {
                const std::lock_guard<std::mutex> lock(failuresMutex);
                failures.emplace_back(i, std::move(*failed));
            }
        return true;
    };
    // A few folders are not worth the threads.
    const unsigned finishers = static_cast<unsigned>(
        std::clamp<std::size_t>(folders.size() / FoldersWorthAThread, 1, slots));
    RunOrdered<bool>(jobs.size(), finishers, jobs.size(), produce,
                     [](std::size_t, bool&) { return true; });
    return std::none_of(ways.begin(), ways.end(), [](const HeldWay& way) { return way.MadeAny(); });
}

// Whether finishing a folder never takes the way into another: each keeps its owner's
// search bit. (A folder made here is the user's; one that was there and is another's
// does not take the user's bits; root needs none.)
bool AnyOrderKeepsTheWays(const std::vector<format::FolderRecord>& folders,
                          platform::Permissions umask)
{
    return std::all_of(folders.begin(), folders.end(), [umask](const format::FolderRecord& folder) {
        return (folder.bits & ~umask & OwnerSearch) != 0;
    });
}

}  // namespace

void FinishFolders(const std::shared_ptr<const HeldFolder>& root,
                   const std::vector<format::FolderRecord>& folders,
                   const std::vector<char>& leftEmpty, platform::Permissions umask,
                   unsigned workers, MadeByRun& made, CappedMessages& messages,
                   std::vector<RefusedItem>& notMade)
{
    FolderFailures failures;
    bool done = false;
    if (AnyOrderKeepsTheWays(folders, umask)) {
        // The folders that nothing was made in are made first, parents first, so that no
        // folder is made after its parent has its time.
        {
            HeldWay way(root, FinishingWayDepth, &made);
            for (std::size_t i = folders.size(); i-- > 0;)
                if (i < leftEmpty.size() && leftEmpty[i]) {
                    const std::vector<std::string> parts = PartsOf(folders[i].path);
                    way.Reach(parts, parts.size());
                }
        }
        std::vector<FinishingJob> jobs;
        for (std::size_t first = 0; first < folders.size(); first += FoldersPerJob)
            jobs.push_back({first, std::min(first + FoldersPerJob, folders.size()), 0});
        // A folder that still had to be made (its content was not, after all) changed its
        // parent's time: then every folder is finished again, deepest first.
        done = RunFinishing(root, folders, umask, workers, jobs, nullptr, made, failures);
    }
    if (!done) {
        std::vector<std::size_t> jobsOfDepth;
        const std::vector<FinishingJob> jobs = JobsByDepth(folders, jobsOfDepth);
        DepthGate gate(std::move(jobsOfDepth));
        RunFinishing(root, folders, umask, workers, jobs, &gate, made, failures);
    }
    // The folders that cannot be finished named in the list's order.
    std::sort(failures.begin(), failures.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [place, item] : failures) {
        messages.Show(engine_text::CannotBeExtracted(item.name));
        notMade.push_back(std::move(item));
    }
}
