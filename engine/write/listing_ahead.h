// SPDX-License-Identifier: MIT
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/folder_walk.h"
#include "engine/platform/held_folder.h"
#include "engine/work/thread_group.h"

// A child folder opened and listed, for the walk to go into.
struct FolderListing {
    HeldFolder::OpenResult opened = HeldFolder::OpenResult::Failed;
    std::shared_ptr<const HeldFolder> folder;               // when opened
    std::optional<std::vector<platform::FolderItem>> items;  // none: it could not be read
};

// Opens and lists the folders of a walk on helper threads ahead of it: the walk takes each
// listing in its own order, and finds what it would find listing each folder itself when
// it comes to it, so what it finds and its order do not depend on the helpers, only its
// time does.
//
// Each folder listed has the folders in it that the walk goes into (entered) listed in
// turn, by place: the positions of the items leading to it, one per level, whose order is
// the walk's (depth first). Helpers start the earliest place first, and no more while
// FoldersAhead folders or ItemsAhead items wait to be taken, which bounds the memory of a
// walk of millions and the folders it holds open. Helpers that wait for room are woken
// once the walk has taken half of that: waking one per folder taken would cost the walk
// more than its folders (64 folders of room had the helpers asleep and woken so often
// that the walk took half again as long). Each folder waiting holds a descriptor, and a
// process whose threads hold 256 at once has the kernel grow their shared table, which
// stalls them for a grace period (16 ms and more here): 128 leaves room for the way down.
// A listing no helper has started when the walk takes it is made on the walk's thread, so
// the walk never waits for room that it holds itself; so is one never asked for: without
// helpers (the walk then lists alone, folder by folder), or beyond MostAsked (a folder of
// a million folders asks for that many only).
class ListingAhead {
public:
    using Place = std::vector<std::uint32_t>;
    // Whether the walk goes into the folder name inside the folder it stores as folder;
    // called on any thread.
    using Entered = std::function<bool(const std::string& folder, const std::string& name)>;

    ListingAhead(unsigned helpers, Entered entered);
    ~ListingAhead();
    ListingAhead(const ListingAhead&) = delete;
    ListingAhead& operator=(const ListingAhead&) = delete;

    // A folder that the walk listed itself, stored as path at place: the folders in it are
    // listed ahead from now.
    void ListInside(const std::shared_ptr<const HeldFolder>& folder,
                    const std::vector<platform::FolderItem>& items, const Place& place,
                    const std::string& path);
    // The listing of the entered folder name at place, inside parent (listed before) and
    // stored as path; each is taken once. Rethrows what its listing threw.
    FolderListing Take(const Place& place, const std::shared_ptr<const HeldFolder>& parent,
                       const std::string& name, const std::string& path);
    // The place of the item-th item of the folder at place.
    static Place Inside(const Place& place, std::size_t item);

    static constexpr std::size_t FoldersAhead = 128;
    static constexpr std::size_t ItemsAhead = std::size_t{1} << 16;
    static constexpr std::size_t MostAsked = std::size_t{1} << 16;

private:
    struct Job {
        std::shared_ptr<const HeldFolder> parent;
        std::string name;  // in parent
        std::string path;  // stored
        bool listed = false;
        FolderListing listing;
        std::exception_ptr error;
    };
    using Jobs = std::map<Place, Job>;

    // Opens and lists the job's folder, then asks for the folders in it.
    FolderListing List(const Job& job, const Place& place);
    void Help();
    // Under the lock: whether a helper may start the first job asked for now.
    bool MayStart() const;

    const Entered entered;
    std::mutex mutex;
    std::condition_variable jobReady;   // a helper may start one
    std::condition_variable jobListed;  // the listing the walk waits for is there
    Jobs asked;                         // by the walk's order; no one has started them
    Jobs started;                       // being listed or listed, not taken yet
    const Place* awaited = nullptr;     // by the walk
    std::size_t itemsAhead = 0;         // in the listed ones
    std::size_t idle = 0;               // helpers waiting for a job to start
    std::size_t unannounced = 0;        // jobs taken since idle helpers were last woken
    bool stopping = false;
    ThreadGroup helpers;
};
