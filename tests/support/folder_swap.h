// SPDX-License-Identifier: MIT
#pragma once

// The pieces of a race between placing files and a folder swapped for a link: a file
// system of the test's own, and a thread that swaps. Run inside a private mount
// namespace (see tests/CMakeLists.txt), so that whatever the race does stays there.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/mount.h>

#include <atomic>
#include <string>
#include <thread>

// A tmpfs of size bytes ("64m") over folder for the life of the object.
class OwnFileSystem {
public:
    explicit OwnFileSystem(const std::string& folder, const std::string& size = "64m")
        : path(folder)
    {
        mounted = mount("quillpack-swap", path.c_str(), "tmpfs", 0, ("size=" + size).c_str()) == 0;
    }
    ~OwnFileSystem()
    {
        if (mounted)
            umount2(path.c_str(), MNT_DETACH);
    }
    OwnFileSystem(const OwnFileSystem&) = delete;
    OwnFileSystem& operator=(const OwnFileSystem&) = delete;
    bool Mounted() const { return mounted; }

private:
    std::string path;
    bool mounted = false;
};

// Exchanges folder and decoy (a link) atomically, twice a round (the link comes in, then
// the folder comes back), until the object goes; Swaps counts the rounds done.
class FolderSwapper {
public:
    FolderSwapper(const std::string& folder, const std::string& decoy)
        : swapper([this, folder, decoy] {
              while (!stop) {
                  if (renameat2(AT_FDCWD, folder.c_str(), AT_FDCWD, decoy.c_str(),
                                RENAME_EXCHANGE) != 0 ||
                      renameat2(AT_FDCWD, folder.c_str(), AT_FDCWD, decoy.c_str(),
                                RENAME_EXCHANGE) != 0) {
                      ADD_FAILURE() << "the swap itself failed";
                      return;
                  }
                  ++swaps;
              }
          })
    {
    }
    ~FolderSwapper() { Stop(); }
    FolderSwapper(const FolderSwapper&) = delete;
    FolderSwapper& operator=(const FolderSwapper&) = delete;

    int Swaps() const { return swaps; }
    void Stop()
    {
        stop = true;
        if (swapper.joinable())
            swapper.join();
    }

private:
    std::atomic<bool> stop{false};
    std::atomic<int> swaps{0};
    std::thread swapper;
};
