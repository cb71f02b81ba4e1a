// SPDX-License-Identifier: MIT
#include "bench/tree.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <thread>

#include "bench/content.h"
#include "bench/posix_file.h"

namespace {

namespace fs = std::filesystem;

// Makes the trees of files that the benchmarks work on, and also copies, lists and deletes them.
// MakeSourceLikeTree draws names, sizes, content, bits and times from one seeded generator, while
// MakeWideTree seeds one generator per folder so that threads can share the work. ReadTree turns
// what is on disk into a Tree, and both MakeSourceLikeTree and CopyTree return its listing;
// MakeWideTree builds its listing from its own numbering. Bits and times are set after the
// content, since writing into a file or folder moves its time. Failed system calls end in
// exceptions.
constexpr std::uint64_t MostFileBytes = 8 * 1024 * 1024;
constexpr double MedianFileBytes = 3 * 1024;
constexpr double SizeSigma = 1.6;
// Counts 365 days, so leap days are left out and the limits below are approximate dates.
constexpr std::int64_t Year = 365 * 24 * 3600;
constexpr std::int64_t Earliest = -5 * Year;  // 1965
constexpr std::int64_t Latest = 75 * Year;    // 2045

void Throw(const std::string& what, const std::string& path)
{
    throw std::runtime_error(what + " " + path);
}

// chmod is not subject to the umask, so the file ends up with exactly these bits. Access and
// modification time get the same value.
void SetBitsAndTime(const std::string& path, unsigned bits, std::int64_t time)
{
    const struct timespec times[2] = {{time, 0}, {time, 0}};
    if (chmod(path.c_str(), bits) != 0 || utimensat(AT_FDCWD, path.c_str(), times, 0) != 0)
        Throw("cannot set the bits and time of", path);
}

// Fills the whole file in memory, then writes it at once.
void WriteContent(const std::string& path, std::size_t size, ContentGenerator& generator)
{
    // At least one byte is allocated, so an empty file still has a real buffer.
    std::unique_ptr<unsigned char[]> data(new unsigned char[std::max<std::size_t>(size, 1)]);
    // Of the 20 values, 0 to 13 give text (70%), 14 to 18 binary (25%) and 19 random bytes (5%).
    const std::uint64_t kind = generator.Next() % 20;
    if (kind < 14)
        generator.FillText(data.get(), size);
    else if (kind < 19)
        generator.FillBinary(data.get(), size);
    else
        generator.FillRandom(data.get(), size);
    PosixOutput output(path);
    output.Write(data.get(), size);
    if (!output.Close())
        Throw("cannot write", path);
}

// A standard normal number (Box-Muller), spelled out for the same files everywhere.
double Normal(ContentGenerator& generator)
{
    // Dropping 11 bits leaves 53, which a double holds exactly. Adding 1 keeps u above zero, as
    // log(0) would be infinite.
    const double u = (static_cast<double>(generator.Next() >> 11) + 1) / 9007199254740993.0;
    const double v = static_cast<double>(generator.Next() >> 11) / 9007199254740992.0;
    return std::sqrt(-2 * std::log(u)) * std::cos(2 * M_PI * v);
}

// Two in a hundred files are empty. The others take at least 1 byte and at most MostFileBytes.
std::uint64_t SourceLikeSize(ContentGenerator& generator)
{
    if (generator.Next() % 100 < 2)
        return 0;
    // A normal value of 0 gives 3072 bytes, stored as 3073 after the added 1. A value of 1
    // multiplies by exp(1.6), about 4.95, and gives 15,216.
    const double size = MedianFileBytes * std::exp(SizeSigma * Normal(generator));
    return std::min<std::uint64_t>(MostFileBytes, static_cast<std::uint64_t>(size) + 1);
}

// Names of the kinds trees hold: words, digits, a dot and an extension, now and then a
// space, a colon or a non-ASCII letter.
std::string Name(ContentGenerator& generator, std::size_t serial, bool folder)
{
    static const char* const Parts[] = {"src", "lib", "test", "doc", "util", "core", "net",
                                        "io", "img", "data", "main", "config", "Make", "read"};
    static const char* const Extensions[] = {".c", ".h", ".cpp", ".txt", ".md", ".json",
                                             ".png", ".py", ".sh", ".log"};
    std::string name = Parts[generator.Next() % (sizeof Parts / sizeof Parts[0])];
    // Three of the 40 values add something unusual, so about one name in 13 has a space, a colon
    // or accented letters.
    const std::uint64_t flavour = generator.Next() % 40;
    if (flavour == 0)
        name += " copy";
    else if (flavour == 1)
        name += "12:30";
    else if (flavour == 2)
        name += "\xc3\xa9t\xc3\xa9";
    // The serial number keeps names apart within files and within folders. The extension keeps a
    // file from clashing with a folder of the same serial: src_12.c beside src_12.
    name += "_" + std::to_string(serial);
    if (!folder)
        name += Extensions[generator.Next() % (sizeof Extensions / sizeof Extensions[0])];
    return name;
}

// Gives a time from Earliest up to, but not including, Latest; negative values lie before 1970.
std::int64_t SomeTime(ContentGenerator& generator)
{
    return Earliest + static_cast<std::int64_t>(generator.Next() % (Latest - Earliest));
}

}  // namespace

Tree MakeSourceLikeTree(const std::string& top, std::uint64_t seed, std::size_t files,
                        std::size_t folders)
{
    ContentGenerator generator(seed);
    std::vector<std::string> made{top};
    fs::create_directory(top);
    for (std::size_t i = 1; i < folders; ++i) {
        // Mostly under one of the last few folders made, which gives depth; now and then
        // under any, which gives breadth.
        const std::size_t span = generator.Next() % 4 == 0 ? made.size() : std::min<std::size_t>(made.size(), 8);
        // Counts back from the newest folder. With 20 folders made and a span of 8, the parent is
        // one of numbers 12 to 19.
        const std::string& parent = made[made.size() - 1 - generator.Next() % span];
        // The joined path is complete before push_back may move the vector's storage, after which
        // parent must not be used.
        made.push_back(parent + "/" + Name(generator, i, true));
        fs::create_directory(made.back());
    }
    // One folder in twenty stays empty.
    std::vector<std::size_t> holders;
    // Folders 7, 27, 47 and so on get no files, though they may get sub-folders or links. The top
    // is number 0, so holders is never empty and the modulo below has no zero divisor.
    for (std::size_t i = 0; i < made.size(); ++i)
        if (i % 20 != 7)
            holders.push_back(i);
    for (std::size_t i = 0; i < files; ++i) {
        const std::string path =
            made[holders[generator.Next() % holders.size()]] + "/" + Name(generator, i, false);
        WriteContent(path, SourceLikeSize(generator), generator);
        // The repeats are weights: half the files get 0644, a quarter 0755, and an eighth each
        // 0600 and 0640.
        static const unsigned Bits[] = {0644, 0644, 0644, 0644, 0755, 0755, 0600, 0640};
        SetBitsAndTime(path, Bits[generator.Next() % 8], SomeTime(generator));
    }
    // One link per 200 files, so fewer than 200 files give none. A link can be created without its
    // target existing.
    for (std::size_t i = 0; i < files / 200; ++i) {
        const std::string& folder = made[generator.Next() % made.size()];
        const std::string target = i % 4 == 0 ? "missing/target" : "../" + Name(generator, i, false);
        fs::create_symlink(target, folder + "/" + "link_" + std::to_string(i));
    }
    // Folders last, deepest first, so that making their content does not move their times.
    for (std::size_t i = made.size(); i-- > 0;)
        SetBitsAndTime(made[i], i % 10 == 3 ? 0700 : 0755, SomeTime(generator));
    return ReadTree(top);
}

// File i goes into folder i % folders, so folders must not be zero when there are files. Folder
// sizes differ by at most one file.
Tree MakeWideTree(const std::string& top, std::uint64_t seed, std::size_t files,
                  std::size_t folders, std::size_t fileBytes, unsigned threads)
{
    fs::create_directory(top);
    for (std::size_t i = 0; i < folders; ++i)
        fs::create_directory(top + "/folder_" + std::to_string(i));
    // Each fetch_add hands one folder to one worker, so no two workers write in the same folder.
    std::atomic<std::size_t> nextFolder{0};
    std::atomic<bool> failed{false};
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t)
        workers.emplace_back([&] {
            std::unique_ptr<unsigned char[]> data(new unsigned char[fileBytes]);
            for (std::size_t f; (f = nextFolder.fetch_add(1)) < folders && !failed;) {
                // Seeding by folder number makes the content independent of which thread takes the
                // folder and when.
                ContentGenerator generator(seed + f);
                const std::string folder = top + "/folder_" + std::to_string(f);
                // With 8 folders, folder 3 gets files 3, 11, 19 and so on, the same rule as the
                // listing below uses.
                for (std::size_t i = f; i < files; i += folders) {
                    generator.FillText(data.get(), fileBytes);
                    PosixOutput output(folder + "/file_" + std::to_string(i));
                    output.Write(data.get(), fileBytes);
                    failed = !output.Close() || failed;
                }
            }
        });
    for (std::thread& worker : workers)
        worker.join();
    if (failed)
        Throw("cannot write the files of", top);
    Tree tree;
    tree.top = top;
    tree.folders.push_back(top);
    for (std::size_t i = 0; i < folders; ++i)
        tree.folders.push_back(top + "/folder_" + std::to_string(i));
    tree.files.reserve(files);
    // Listed by file number, so with several folders neighbours in the list lie in different ones.
    for (std::size_t i = 0; i < files; ++i)
        tree.files.push_back(
            {top + "/folder_" + std::to_string(i % folders) + "/file_" + std::to_string(i), fileBytes});
    tree.totalBytes = static_cast<std::uint64_t>(files) * fileBytes;
    return tree;
}

Tree CopyTree(const std::string& source, const std::string& top)
{
    fs::copy(source, top, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    // Times after the copy, deepest first (the walk gives parents first).
    const Tree tree = ReadTree(top);
    // Links are left out of this list, so their own times are not carried over.
    std::vector<std::string> all = tree.folders;
    for (const TreeFile& file : tree.files)
        all.push_back(file.path);
    // Backwards through the list means all files first, then the folders from the last to the top.
    for (std::size_t i = all.size(); i-- > 0;) {
        struct stat status {};
        // Swaps the leading top for source: with top "copy" and source "src", "copy/a/b.c" becomes
        // "src/a/b.c". For the top itself the rest is empty, which gives source.
        const std::string from = source + all[i].substr(top.size());
        if (stat(from.c_str(), &status) != 0)
            Throw("cannot read the time of", from);
        const struct timespec times[2] = {status.st_mtim, status.st_mtim};
        if (utimensat(AT_FDCWD, all[i].c_str(), times, 0) != 0)
            Throw("cannot set the time of", all[i]);
    }
    return tree;
}

// Walks depth first with an explicit stack. A folder's own files and links are listed before those
// of its sub-folders.
Tree ReadTree(const std::string& top)
{
    Tree tree;
    tree.top = top;
    std::vector<std::string> pending{top};
    while (!pending.empty()) {
        const std::string folder = pending.back();
        pending.pop_back();
        tree.folders.push_back(folder);
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        // A directory iterator promises no order, so sorting by bytes makes the listing
        // repeatable.
        std::sort(names.begin(), names.end());
        std::vector<std::string> below;
        for (const std::string& name : names) {
            const std::string path = folder + "/" + name;
            // The link itself is examined, so a link to a folder is listed as a link and never
            // entered, which also avoids loops.
            const fs::file_status status = fs::symlink_status(path);
            if (fs::is_symlink(status)) {
                tree.links.push_back(path);
            } else if (fs::is_directory(status)) {
                below.push_back(path);
            } else if (fs::is_regular_file(status)) {
                const std::uint64_t size = fs::file_size(path);
                tree.files.push_back({path, size});
                tree.totalBytes += size;
            }
        }
        // Pushed in reverse so that the smallest name is popped first: for a and b the stack gets
        // b, then a, and all of a is walked before b.
        pending.insert(pending.end(), below.rbegin(), below.rend());
    }
    return tree;
}

void RemoveInParallel(const std::string& folder, unsigned threads)
{
    // The paths a few levels down, enough to keep every thread busy.
    std::vector<fs::path> parts{folder};
    // Goes at most three levels down and stops once there are 4 parts per thread, for example 32
    // parts for 8 threads.
    for (int level = 0; level < 3 && parts.size() < 4 * threads; ++level) {
        std::vector<fs::path> below;
        for (const fs::path& part : parts) {
            // Files and links are passed on as they are. A link to a folder must not be opened
            // here, or the paths listed would belong to its target.
            if (!fs::is_directory(fs::symlink_status(part))) {
                below.push_back(part);
                continue;
            }
            for (const fs::directory_entry& entry : fs::directory_iterator(part))
                below.push_back(entry.path());
        }
        parts = std::move(below);
    }
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t)
        workers.emplace_back([&] {
            // Errors are passed over in the workers; the last remove_all tries whatever is left
            // and throws if it cannot be removed.
            std::error_code ignored;
            for (std::size_t i; (i = next.fetch_add(1)) < parts.size();)
                fs::remove_all(parts[i], ignored);
        });
    for (std::thread& worker : workers)
        worker.join();
    // Takes away the upper folders, whose content was listed as parts but which were not parts
    // themselves.
    fs::remove_all(folder);
}
