// SPDX-License-Identifier: MIT
#include "bench/tree_floors.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <atomic>
#include <cstdio>
#include <map>
#include <memory>
#include <new>
#include <thread>
#include <vector>

#include "bench/floors.h"
#include "bench/posix_file.h"
#include "engine/format/archive_format.h"
#include "engine/platform/posix/write_all.h"

namespace {

// Provides lower bounds for archiving and unpacking a tree, using plain system calls and zlib,
// plus the path and umask helpers the checks share. For unpacking, HoldTree loads everything
// first, then threads run WriteFolder on one folder each, and FinishFolder sets folder bits and
// times after all threads have joined. The threads share a counter, a failure flag and one "made"
// flag per folder. Reading the source and preparing compressed blocks happen before the clock
// starts, except in RunTreeMakingFloor, where compressing is the work being timed.
bool Fail(const char* what, const std::string& path)
{
    std::fprintf(stderr, "%s: %s\n", what, path.c_str());
    return false;
}

struct HeldFile {
    std::string name;  // inside its folder
    std::unique_ptr<unsigned char[]> data;
    std::size_t size = 0;
    struct stat status {};
};

// parent is an index into the same vector and points to an earlier entry. A folder whose parent is
// not in the tree, such as the top, holds its own index.
struct HeldFolder {
    std::string path;  // stored path
    struct stat status {};
    std::size_t parent = 0;
    std::vector<HeldFile> files;
    std::vector<std::pair<std::string, std::string>> links;  // name, target
};

// Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole path comes back.
std::string LastPart(const std::string& path)
{
    return path.substr(path.rfind('/') + 1);
}

std::string ParentOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The tree in memory, by folder, parents before children.
bool HoldTree(const Tree& tree, std::vector<HeldFolder>& folders)
{
    // Keyed by the paths as the tree names them, not by stored paths, so that ParentOf on a file
    // or link finds its folder.
    std::map<std::string, std::size_t> byPath;
    for (const std::string& path : tree.folders) {
        HeldFolder folder;
        folder.path = StoredPath(tree, path);
        if (stat(path.c_str(), &folder.status) != 0)
            return Fail("cannot read", path);
        const auto parent = byPath.find(ParentOf(path));
        // Looked up before this folder is entered; folders.size() is the index it is about to get.
        folder.parent = parent == byPath.end() ? folders.size() : parent->second;
        byPath[path] = folders.size();
        folders.push_back(std::move(folder));
    }
    for (const TreeFile& file : tree.files) {
        HeldFile held;
        held.name = LastPart(file.path);
        if (!ReadWhole(file.path, held.data, held.size) || stat(file.path.c_str(), &held.status) != 0)
            return Fail("cannot read", file.path);
        // at() throws when the file's folder is not in the tree, instead of quietly adding an
        // entry for folder 0.
        folders[byPath.at(ParentOf(file.path))].files.push_back(std::move(held));
    }
    for (const std::string& link : tree.links) {
        char target[4096];
        const ssize_t length = readlink(link.c_str(), target, sizeof target);
        if (length < 0)
            return Fail("cannot read the link", link);
        folders[byPath.at(ParentOf(link))].links.emplace_back(LastPart(link),
                                                               std::string(target, length));
    }
    return true;
}

// Tries every file and link of the folder even after one has failed, and reports the folder once
// at the end.
bool WriteFolder(int root, const HeldFolder& folder, mode_t mask, FileCreation creation)
{
    // Made with 0700 so that files can be created inside even when the source folder is read-only.
    // FinishFolder puts the real bits on later.
    if (mkdirat(root, folder.path.c_str(), 0700) != 0)
        return Fail("cannot make", folder.path);
    const int held = openat(root, folder.path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
    if (held < 0)
        return Fail("cannot open", folder.path);
    bool written = true;
    for (const HeldFile& file : folder.files) {
        const bool named = creation == FileCreation::Named;
        const int fd = named ? openat(held, file.name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600)
                             : openat(held, ".", O_WRONLY | O_TMPFILE | O_CLOEXEC, 0600);
        const struct timespec times[2] = {file.status.st_mtim, file.status.st_mtim};
        // The time is set after the write, which would move it, and a nameless file is linked only
        // when complete. fchmod ignores the umask, so the mask is applied by hand. The trailing
        // written keeps an earlier failure.
        written = fd >= 0 && WriteAll(fd, file.data.get(), file.size) &&
                  fchmod(fd, file.status.st_mode & 0777 & ~mask) == 0 && futimens(fd, times) == 0 &&
                  (named || linkat(fd, "", held, file.name.c_str(), AT_EMPTY_PATH) == 0) && written;
        if (fd >= 0)
            written = close(fd) == 0 && written;
    }
    for (const auto& [name, target] : folder.links)
        written = symlinkat(target.c_str(), held, name.c_str()) == 0 && written;
    close(held);
    return written || Fail("cannot write the files of", folder.path);
}

// A folder's bits and time, once all its content is in.
bool FinishFolder(int root, const HeldFolder& folder, mode_t mask)
{
    const struct timespec times[2] = {folder.status.st_mtim, folder.status.st_mtim};
    return (fchmodat(root, folder.path.c_str(), folder.status.st_mode & 0777 & ~mask, 0) == 0 &&
            utimensat(root, folder.path.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0) ||
           Fail("cannot set the bits and time of", folder.path);
}

}  // namespace

// The umask can only be read by setting it, so it is 0 for a moment for the whole process. Call
// this while no other thread creates files.
mode_t CurrentUmask()
{
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}

// Cuts off what precedes the top's own name: with top "/data/src", "/data/src/a.c" becomes
// "src/a.c". A top without a slash leaves paths unchanged. The path must lie in the tree.
std::string StoredPath(const Tree& tree, const std::string& path)
{
    const std::size_t slash = tree.top.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Works through the files one by one on the calling thread and drops each compressed result before
// the next.
bool RunTreeMakingFloor(const Tree& tree, Stopwatch& stopwatch)
{
    stopwatch.Start();
    for (const TreeFile& file : tree.files) {
        CompressedFile compressed;
        if (!CompressWhole(file.path, compressed))
            return false;
    }
    stopwatch.Stop();
    return true;
}

bool RunTreeUnpackingFloor(const Tree& tree, const std::string& folder, unsigned threads,
                           Stopwatch& stopwatch, FileCreation creation)
{
    std::vector<HeldFolder> folders;
    if (!HoldTree(tree, folders))
        return false;
    const int root = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (root < 0)
        return Fail("cannot open", folder);
    // Folders are taken in order by whichever thread is free; one waits for its parent,
    // taken earlier, to be made.
    std::unique_ptr<std::atomic<bool>[]> made(new std::atomic<bool>[folders.size()]);
    // The flags need a value before any thread reads them, as default construction need not give
    // one.
    for (std::size_t i = 0; i < folders.size(); ++i)
        made[i] = false;
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    // Read once before the workers start, because reading it changes the umask for a moment.
    const mode_t mask = CurrentUmask();

    stopwatch.Start();
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t)
        workers.emplace_back([&] {
            for (std::size_t i; (i = next.fetch_add(1)) < folders.size() && !failed;) {
                const std::size_t parent = folders[i].parent;
                // A parent has a lower index, so some thread has already taken it, and waiting
                // cannot go round in a circle. The top is its own parent and does not wait.
                while (parent != i && !made[parent] && !failed)
                    std::this_thread::yield();
                failed = !WriteFolder(root, folders[i], mask, creation) || failed;
                // Set even when WriteFolder failed, so that a thread waiting for this folder is
                // released.
                made[i] = true;
            }
        });
    for (std::thread& worker : workers)
        worker.join();
    // Children come before their parents here, so a parent's final bits cannot block the way to a
    // child that is still to be finished.
    for (std::size_t i = folders.size(); i-- > 0 && !failed;)
        failed = !FinishFolder(root, folders[i], mask);
    stopwatch.Stop();
    close(root);
    return !failed;
}

// Holds the compressed blocks of all files in memory at once, then inflates them one by one on the
// calling thread.
bool RunTreeInflateFloor(const Tree& tree, Stopwatch& stopwatch)
{
    std::vector<CompressedFile> blocks(tree.files.size());
    for (std::size_t i = 0; i < tree.files.size(); ++i)
        if (!CompressWhole(tree.files[i].path, blocks[i]))
            return false;

    stopwatch.Start();
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        // Goes in as the room available and comes back as the bytes produced, so it must be
        // compared with the file's size afterwards.
        uLongf length = tree.files[i].size;
        // The extra byte keeps the buffer from being empty for an empty file. Allocation is part
        // of the timed work.
        std::unique_ptr<unsigned char[]> data(new (std::nothrow) unsigned char[length + 1]);
        if (!data || uncompress(data.get(), &length, blocks[i].block.get(), blocks[i].blockSize) != Z_OK ||
            length != tree.files[i].size)
            return Fail("cannot inflate the block of", tree.files[i].path);
    }
    stopwatch.Stop();
    return true;
}
