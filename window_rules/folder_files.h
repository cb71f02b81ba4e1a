// SPDX-License-Identifier: MIT
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The files under a folder, found on a thread of its own so that the window's thread
// only takes what has been found, a few at a time. The folder named is opened following
// links (the user named it); inside it no link is followed, and links, devices, FIFOs and
// sockets are passed over: only regular files are found, each folder's items in byte order
// of their names, a sub-folder's files where the sub-folder stands. At most Backlog files
// wait to be taken, so that a tree of millions costs no more memory than its rows.
class FolderFiles {
public:
    struct File {
        std::string path;  // inside the folder, with "/" between the parts
        std::uint64_t size = 0;
    };

    explicit FolderFiles(const std::string& folder);
    // Stops the walk and waits for its thread.
    ~FolderFiles();
    FolderFiles(const FolderFiles&) = delete;
    FolderFiles& operator=(const FolderFiles&) = delete;

    // Up to most of the files found and not taken yet, in the order found; never waits.
    std::vector<File> Take(std::size_t most);
    // Whether the walk has ended and every file found has been taken.
    bool Finished();

    static constexpr std::size_t Backlog = 10000;

private:
    void Walk(const std::string& folder);
    // False: the walk is to stop.
    bool Found(File file);

    std::mutex lock;
    std::condition_variable roomLeft;
    std::deque<File> found;
    bool walked = false;
    bool stopping = false;
    std::thread walker;
};
