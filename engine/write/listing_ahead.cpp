// SPDX-License-Identifier: MIT
#include "engine/write/listing_ahead.h"

#include <algorithm>
#include <utility>

// Lists folders on helper threads and hands each listing to the walk when it asks. A job waits in
// asked, moves to started when a helper takes it, and leaves when Take collects it; listing a
// folder asks for the folders inside it, so the work feeds itself. One mutex guards both maps and
// the counters, while folders are read outside it. There is a single awaited pointer, so one
// thread at a time may call Take.
ListingAhead::ListingAhead(unsigned helperCount, Entered enteredFolder)
    : entered(std::move(enteredFolder))
{
    // Fewer when the system has no thread to spare: the walk lists what no helper does.
    helpers.StartNumbered(helperCount, [this](unsigned) { Help(); });
}

ListingAhead::~ListingAhead()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Set under the lock, so that a helper between its check and its wait cannot miss the
        // wake-up.
        stopping = true;
    }
    jobReady.notify_all();
    helpers.Join();
}

void ListingAhead::ListInside(const std::shared_ptr<const HeldFolder>& folder,
                              const std::vector<platform::FolderItem>& items, const Place& place,
                              const std::string& path)
{
    if (helpers.Empty())
        return;
    // Built before locking, since entered and the string copies take time; under the lock the map
    // nodes are only relinked.
    Jobs inside;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const platform::FolderItem& item = items[i];
        if (item.status.kind != platform::ItemKind::Folder)
            continue;
        if (!entered(path, item.name))
            continue;
        Job job;
        job.path = path + '/' + item.name;
        job.parent = folder;
        job.name = item.name;
        // i counts files too, so the key equals the place the walk computes for the same item.
        inside.emplace(Inside(place, i), std::move(job));
    }
    if (inside.empty())
        return;
    std::size_t wake = 0;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // The earliest of them, as far as MostAsked allows.
        std::size_t count = 0;
        while (!inside.empty() && asked.size() < MostAsked) {
            asked.insert(inside.extract(inside.begin()));
            ++count;
        }
        const std::size_t room = started.size() < FoldersAhead ? FoldersAhead - started.size() : 0;
        // With 5 jobs added, 3 helpers idle and room for 2 folders, 2 are woken.
        wake = std::min({count, idle, room});
    }
    for (std::size_t i = 0; i < wake; ++i)
        jobReady.notify_one();
}

FolderListing ListingAhead::Take(const Place& place,
                                 const std::shared_ptr<const HeldFolder>& parent,
                                 const std::string& name, const std::string& path)
{
    std::unique_lock<std::mutex> lock(mutex);
    const auto found = started.find(place);
    if (found == started.end()) {
        // No helper has it: the walk lists it.
        asked.erase(place);
        // List locks the mutex again through ListInside, so it must be free here.
        lock.unlock();
        Job mine;
        mine.parent = parent;
        mine.name = name;
        mine.path = path;
        return List(mine, place);
    }
    Job& job = found->second;
    awaited = &place;
    jobListed.wait(lock, [&job] { return job.listed; });
    awaited = nullptr;
    FolderListing listing = std::move(job.listing);
    const std::exception_ptr error = job.error;
    itemsAhead -= listing.items ? listing.items->size() : 0;
    started.erase(found);
    // Busy helpers find the room themselves when they finish.
    const bool wakeAll = idle > 0 && ++unannounced >= FoldersAhead / 2;
    if (idle == 0 || wakeAll)
        unannounced = 0;
    lock.unlock();
    if (wakeAll)
        jobReady.notify_all();
    // Thrown only after the entry is gone and the lock released, so the counts stay right.
    if (error)
        std::rethrow_exception(error);
    return listing;
}

ListingAhead::Place ListingAhead::Inside(const Place& place, std::size_t item)
{
    Place inside = place;
    inside.push_back(static_cast<std::uint32_t>(item));
    return inside;
}

FolderListing ListingAhead::List(const Job& job, const Place& place)
{
    FolderListing listing;
    auto child = std::make_shared<HeldFolder>();
    listing.opened = job.parent->OpenChild(job.name, *child);
    if (listing.opened != HeldFolder::OpenResult::Opened)
        return listing;
    listing.items = platform::ItemsOf(*child);
    listing.folder = std::move(child);
    if (listing.items)
        ListInside(listing.folder, *listing.items, place, job.path);
    return listing;
}

bool ListingAhead::MayStart() const
{
    // A folder's size is unknown until it is listed, so the item count can pass ItemsAhead: at one
    // below it, another folder of whatever size may start.
    return !asked.empty() && started.size() < FoldersAhead && itemsAhead < ItemsAhead;
}

void ListingAhead::Help()
{
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        while (!stopping && !MayStart()) {
            ++idle;
            jobReady.wait(lock);
            --idle;
        }
        if (stopping)
            return;
        // The node moves from one list to the other: the job stays where it is.
        const Jobs::iterator next = started.insert(asked.extract(asked.begin())).position;
        // Both references stay good without the lock: map nodes do not move, and Take erases an
        // entry only once listed is true.
        Job& job = next->second;
        const Place& place = next->first;
        lock.unlock();
        FolderListing listing;
        std::exception_ptr error;
        try {
            listing = List(job, place);
        } catch (...) {
            // Kept for Take to rethrow on the walk's thread; leaving the thread function would end
            // the process.
            error = std::current_exception();
        }
        lock.lock();
        job.listing = std::move(listing);
        job.error = error;
        job.listed = true;
        itemsAhead += job.listing.items ? job.listing.items->size() : 0;
        if (awaited && *awaited == place)
            jobListed.notify_one();
    }
}
