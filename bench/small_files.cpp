// SPDX-License-Identifier: MIT
#include "bench/small_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "bench/child_measure.h"
#include "bench/engine_runs.h"
#include "bench/memory_bound.h"
#include "bench/posix_file.h"
#include "bench/tree.h"
#include "bench/tree_check.h"
#include "bench/tree_floors.h"
#include "bench/verify.h"
#include "engine/platform/posix/write_all.h"

namespace {

namespace fs = std::filesystem;

// Archives one tree of small files, then times the engine's extractor against floors that create
// the same files from memory. The extractor and both creating floors take turns within each round,
// so a drift in the machine's speed falls on all three; the inflating floor runs on its own
// afterwards. A last extraction, whose time is not used, is compared with the source tree, and
// that comparison alone decides the result. A missed time target shows only in its row.
constexpr std::size_t Files = 6000;
// HoldFolders refuses files of any other size, so WriteFloorFile takes its length from here. The
// rows' names spell out "4 KiB" and have to change with it.
constexpr std::size_t FileBytes = 4096;
constexpr int Runs = 5;
// A floor of 2.0 s gives a target of 2.6 s. The row's text repeats the 1.3 as a literal.
constexpr double FloorFactor = 1.3;

// The files of one folder, their bytes in memory.
struct FolderInMemory {
    // Relative, so that mkdirat resolves it below the destination folder.
    std::string path;  // stored path
    // Owned here and lent to the writers as plain pointers, so the folders must outlive every
    // floor run.
    std::vector<std::pair<std::string, std::unique_ptr<unsigned char[]>>> files;  // name, bytes
};

// Groups the tree's files by parent folder before any floor's clock starts, so reading them is not
// part of the floor's time.
std::vector<FolderInMemory> HoldFolders(const Tree& tree)
{
    std::vector<FolderInMemory> folders;
    // Index 0 is the top folder, which RunCreatingFloor makes itself. A file lying directly in the
    // top would therefore match no folder here and throw.
    for (std::size_t i = 1; i < tree.folders.size(); ++i)
        folders.push_back({StoredPath(tree, tree.folders[i]), {}});
    for (const TreeFile& file : tree.files) {
        // For "small-files/a/b" the cut at the last slash leaves "small-files/a", then put into
        // stored form to match FolderInMemory::path.
        const std::string parent = StoredPath(tree, file.path.substr(0, file.path.rfind('/')));
        const auto folder =
            std::find_if(folders.begin(), folders.end(),
                         [&](const FolderInMemory& held) { return held.path == parent; });
        std::unique_ptr<unsigned char[]> bytes;
        std::size_t size = 0;
        // The size must match exactly: the floor writes FileBytes from each buffer and would read
        // past the end of a shorter one.
        if (folder == folders.end() || !ReadWhole(file.path, bytes, size) || size != FileBytes)
            throw std::runtime_error("cannot hold " + file.path);
        // Only the last part of the path is kept, since the file is opened relative to its
        // folder's descriptor.
        folder->files.emplace_back(file.path.substr(file.path.rfind('/') + 1), std::move(bytes));
    }
    return folders;
}

// How a floor makes each file: created under its name, or as the extractor must so that
// no half-written file ever has a name: nameless (O_TMPFILE), its time set, then linked.
enum class FloorCreation { Named, Nameless };

// Writes one file of the floor; false when any call fails.
bool WriteFloorFile(int folder, const std::string& name, const unsigned char* bytes,
                    FloorCreation creation)
{
    if (creation == FloorCreation::Named) {
        // O_EXCL fails on a name that already exists, so each run needs an emptied destination.
        const int fd = openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        bool written = fd >= 0 && WriteAll(fd, bytes, FileBytes);
        // close stands first in the expression, so the descriptor is released even after a failed
        // write, and an error from close itself still counts.
        if (fd >= 0)
            written = close(fd) == 0 && written;
        return written;
    }
    // O_TMPFILE takes a directory, here the folder itself, and gives a file without a name in it.
    const int fd = openat(folder, ".", O_WRONLY | O_TMPFILE | O_CLOEXEC, 0644);
    // The first entry is the access time, left alone; the second sets the modification time to the
    // epoch. A fixed value will do, as this floor's files are not compared with the source.
    const timespec times[2] = {{0, UTIME_OMIT}, {0, 0}};
    // The link comes last, so the name appears only once bytes and time are in place. With
    // AT_EMPTY_PATH and an empty path, linkat links the open descriptor itself.
    bool written = fd >= 0 && WriteAll(fd, bytes, FileBytes) && futimens(fd, times) == 0 &&
                   linkat(fd, "", folder, name.c_str(), AT_EMPTY_PATH) == 0;
    if (fd >= 0)
        written = close(fd) == 0 && written;
    return written;
}

// One writer per core, each making the folders of its own and their files.
bool RunCreatingFloor(const Tree& tree, const std::vector<FolderInMemory>& folders,
                      const std::string& into, unsigned threads, FloorCreation creation,
                      Stopwatch& stopwatch)
{
    // Opened before the clock starts and closed after the writers are joined, since they all
    // resolve their paths from it.
    const int root = open(into.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (root < 0)
        return false;
    std::atomic<bool> failed{false};
    stopwatch.Start();
    // The top must exist before a writer makes a folder in it. If this fails, the writers find the
    // flag set and make nothing.
    failed = mkdirat(root, StoredPath(tree, tree.top).c_str(), 0755) != 0;
    std::vector<std::thread> writers;
    for (unsigned t = 0; t < threads; ++t)
        writers.emplace_back([&, t] {
            // Writer t takes every threads-th folder: with 4 writers and 8 folders, writer 1 takes
            // 1 and 5. No folder has two writers. Nested folders would not fit this scheme, as a
            // child could come up before another writer had made its parent.
            for (std::size_t f = t; f < folders.size() && !failed; f += threads) {
                const FolderInMemory& folder = folders[f];
                bool written = mkdirat(root, folder.path.c_str(), 0755) == 0;
                // Opened once per folder, so that each file's openat has just one name to look up.
                const int held =
                    openat(root, folder.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
                written = held >= 0 && written;
                for (const auto& [name, bytes] : folder.files) {
                    if (!written)
                        break;
                    written = WriteFloorFile(held, name, bytes.get(), creation);
                }
                if (held >= 0)
                    close(held);
                failed = !written || failed;
            }
        });
    // The clock stops after the slowest writer, and the locals the writers hold by reference stay
    // alive until then.
    for (std::thread& writer : writers)
        writer.join();
    stopwatch.Stop();
    close(root);
    if (failed)
        std::fprintf(stderr, "the floor could not create the small files\n");
    return !failed;
}

void FreshFolder(const std::string& folder)
{
    // A missing folder is no error for remove_all, so the first round works too.
    fs::remove_all(folder);
    fs::create_directory(folder);
}

}  // namespace

bool AddSmallFilesRow(const TreeRowsSetting& setting, std::vector<FigureRow>& rows)
{
    const unsigned cores = setting.cores;
    const std::string name = Format("%zu files of 4 KiB in %u folders", Files, cores);
    std::printf("making %s ...\n", name.c_str());
    // AddTreeRows and AddWideTreeRows use seed offsets 3 to 5; this tree takes 6. The first cores
    // is the number of folders, the second the number of threads, which gives each floor writer
    // one folder.
    const Tree tree = MakeWideTree("small-files", setting.seed + 6, Files, cores, FileBytes, cores);
    const std::string archive = "small-files-archive";
    const std::string extracted = "small-files-extracted";
    // Run once, only to have an archive to unpack; its measurement is dropped.
    MeasureOrThrow(name + " writer", [&](Stopwatch& stopwatch) {
        return RunEngineTreeWriter(tree.top, setting.selfImagePath, archive, setting.password,
                                   stopwatch);
    });
    const std::vector<FolderInMemory> folders = HoldFolders(tree);

    std::printf("timing the extractor and the floor on the %s ...\n", name.c_str());
    Series extractor;
    Series floor;
    Series namelessFloor;
    for (int i = 0; i < Runs; ++i) {
        // Emptied outside the measured work, so the removal is not in the extractor's time.
        FreshFolder(extracted);
        extractor.runs.push_back(MeasureOrThrow(name + " extractor", [&](Stopwatch& stopwatch) {
            return RunEngineExtractor(archive, extracted, setting.password, Files, stopwatch);
        }));
        FreshFolder(extracted);
        floor.runs.push_back(MeasureOrThrow(name + " floor", [&](Stopwatch& stopwatch) {
            return RunCreatingFloor(tree, folders, extracted, cores, FloorCreation::Named,
                                    stopwatch);
        }));
        FreshFolder(extracted);
        namelessFloor.runs.push_back(MeasureOrThrow(name + " nameless floor", [&](Stopwatch& stopwatch) {
            return RunCreatingFloor(tree, folders, extracted, cores, FloorCreation::Nameless,
                                    stopwatch);
        }));
    }
    Series inflating;
    for (int i = 0; i < Runs; ++i)
        inflating.runs.push_back(MeasureOrThrow(name + " inflate floor", [&](Stopwatch& stopwatch) {
            return RunTreeInflateFloor(tree, stopwatch);
        }));
    std::printf("  extractor %s s, floor %s s, nameless floor %s s\n",
                extractor.AllTimes().c_str(), floor.AllTimes().c_str(),
                namelessFloor.AllTimes().c_str());
    // The folder still holds the nameless floor's files, so the comparison needs an extraction of
    // its own.
    FreshFolder(extracted);
    Stopwatch unused;
    // A failed extraction gives false without comparing the trees.
    const bool sound = RunEngineExtractor(archive, extracted, setting.password, Files, unused) &&
                       TreeExtractedWhole(tree, extracted, true);
    const double target = FloorFactor * floor.BestSeconds();
    rows.push_back({name + ": unpacking",
                    Format("%.3f s (floor %.3f s, %.2fx)", extractor.BestSeconds(),
                           floor.BestSeconds(), extractor.BestSeconds() / floor.BestSeconds()),
                    Format("<= %.3f s (1.3 x floor, %u writers)", target, cores),
                    extractor.BestSeconds() <= target});
    // For the record: the same files made as the extractor must make them, nameless until
    // complete, without inflating anything: what the file system alone costs beyond the floor.
    rows.push_back({name + ": written nameless, then linked (no inflating)",
                    Format("%.3f s (%.2fx the floor)", namelessFloor.BestSeconds(),
                           namelessFloor.BestSeconds() / floor.BestSeconds()),
                    "(for the record)", true});
    // And what inflating their blocks adds even when spread perfectly over the cores: the
    // least an extractor that writes that way can take, nothing read, planned or checked.
    const double least = namelessFloor.BestSeconds() + inflating.BestSeconds() / cores;
    // With 0.50 s for the nameless floor and 0.80 s of inflating on 4 cores, the figure is 0.50 +
    // 0.20 = 0.70 s.
    rows.push_back({name + ": that, plus inflating spread over the cores",
                    Format("%.3f s (%.2fx the floor; inflating %.3f s on one core)", least,
                           least / floor.BestSeconds(), inflating.BestSeconds()),
                    "(for the record)", true});
    // The bound is worked out from the archive, so this has to come before its removal below.
    rows.push_back(MemoryRow(name + ": peak memory of unpacking", extractor.PeakMiB(),
                             ArchiveMemoryBound(archive, FileSize(setting.selfImagePath),
                                                setting.password)));
    rows.push_back({name + ": unpacked tree equals it", sound ? "all" : "not all", "all", sound});
    RemoveInParallel(extracted, cores);
    RemoveInParallel(tree.top, cores);
    fs::remove(archive);
    return sound;
}
