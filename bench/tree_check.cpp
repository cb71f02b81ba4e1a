// SPDX-License-Identifier: MIT
#include "bench/tree_check.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "bench/posix_file.h"
#include "bench/tree_floors.h"

namespace {

// Compares an extracted tree with its source and reports how they differ. TreeExtractedWhole maps
// each source path to its place in the copy, and SameStatus, SameBytes and LinkTarget check one
// entry each. All of them report into one Differences object, so a difference does not end the
// check, and the result depends on the final count. A last walk of the copy compares the numbers
// of entries.
constexpr int MostNamed = 10;

// Counts each difference but prints only the first MostNamed. Note returns false so that a check
// can report and fail in one statement.
struct Differences {
    int count = 0;
    bool Note(const std::string& path, const char* what)
    {
        if (++count <= MostNamed)
            std::fprintf(stderr, "extracted tree: %s: %s\n", path.c_str(), what);
        return false;
    }
};

// Stops at the first difference, so one entry adds at most one here. An entry whose source cannot
// be examined also counts as missing.
bool SameStatus(const std::string& source, const std::string& copy, bool isFolder,
                Differences& differences)
{
    struct stat from {};
    struct stat to {};
    if (lstat(source.c_str(), &from) != 0 || lstat(copy.c_str(), &to) != 0)
        return differences.Note(copy, "missing");
    if ((isFolder && !S_ISDIR(to.st_mode)) || (!isFolder && !S_ISREG(to.st_mode)))
        return differences.Note(copy, "of another kind");
    // With umask 022 a source of 0664 must arrive as 0644. The copy is masked with 07777, so a
    // set-user-ID, set-group-ID or sticky bit on it is a difference.
    if ((to.st_mode & 07777) != (from.st_mode & 0777 & ~CurrentUmask()))
        return differences.Note(copy, "other bits");
    // Whole seconds are compared; fractions are ignored.
    if (to.st_mtim.tv_sec != from.st_mtim.tv_sec)
        return differences.Note(copy, "another time");
    return true;
}

bool SameBytes(const std::string& source, const std::string& copy, Differences& differences)
{
    std::unique_ptr<unsigned char[]> a, b;
    std::size_t aSize = 0, bSize = 0;
    // The sizes must be compared before the bytes, because std::equal reads as many bytes from b
    // as a holds.
    if (!ReadWhole(source, a, aSize) || !ReadWhole(copy, b, bSize) || aSize != bSize ||
        !std::equal(a.get(), a.get() + aSize, b.get()))
        return differences.Note(copy, "other bytes");
    return true;
}

// readlink adds no terminating zero, so the string is built from the returned length. The text for
// a failed call differs from ordinary targets, so a missing link shows up.
std::string LinkTarget(const std::string& path)
{
    char target[4096];
    const ssize_t length = readlink(path.c_str(), target, sizeof target);
    return length < 0 ? std::string("(no link)") : std::string(target, length);
}

}  // namespace

bool TreeExtractedWhole(const Tree& tree, const std::string& folder, bool withBytes)
{
    Differences differences;
    const auto copyOf = [&](const std::string& path) { return folder + "/" + StoredPath(tree, path); };
    for (const std::string& path : tree.folders)
        SameStatus(path, copyOf(path), true, differences);
    // Bytes are read only when kind, bits and time already match, so one file is not reported
    // twice.
    for (const TreeFile& file : tree.files)
        if (SameStatus(file.path, copyOf(file.path), false, differences) && withBytes)
            SameBytes(file.path, copyOf(file.path), differences);
    for (const std::string& link : tree.links)
        if (LinkTarget(link) != LinkTarget(copyOf(link)))
            differences.Note(copyOf(link), "another link target");
    // Nothing more than the tree.
    const std::string top = copyOf(tree.top);
    struct stat status {};
    // ReadTree throws on a folder it cannot open. A missing top was already noted in the folder
    // loop, so the walk is skipped.
    if (lstat(top.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
        const Tree extracted = ReadTree(top);
        if (extracted.folders.size() != tree.folders.size() ||
            extracted.files.size() != tree.files.size() || extracted.links.size() != tree.links.size())
            differences.Note(top, "holds more or less than the tree");
    }
    if (differences.count > MostNamed)
        std::fprintf(stderr, "extracted tree: %d differences in all\n", differences.count);
    return differences.count == 0;
}
