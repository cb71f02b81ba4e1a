// SPDX-License-Identifier: MIT
#include "bench/tree_rows.h"

#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <stdexcept>

#include "bench/child_measure.h"
#include "bench/engine_runs.h"
#include "bench/memory_bound.h"
#include "bench/reading_runs.h"
#include "bench/tree.h"
#include "bench/tree_check.h"
#include "bench/tree_floors.h"
#include "bench/verify.h"

namespace {

namespace fs = std::filesystem;

// Has the engine archive and unpack whole trees and turns the runs into rows, along two paths. The
// generated tree and the copy of a real one go through MeasureAgainstFloors, where the time
// targets come from floors timed in the same run; the wide trees go through MeasureWide, which
// judges peak memory and only records times. Both paths run the engine through Best and rely on
// the last run's output staying on disk for the next step. The returned flags speak only of
// unpacked trees differing from their sources; missed targets stay in the rows.
constexpr double MiB = 1024.0 * 1024.0;
// Runs per series for the trees with floors; the wide trees get a single run.
constexpr int TreeRuns = 2;
constexpr std::size_t GeneratedFiles = 9500;
constexpr std::size_t GeneratedFolders = 1100;
// In order of preference: the first that is a directory here is copied.
const char* const RealTrees[] = {"/usr/include", "/usr/share/doc"};

// The making target assumes this share of a perfect speed-up over the one-core floor.
constexpr double MakingShareOfCores = 0.6;
constexpr double UnpackingFloorFactor = 1.3;
constexpr double UnpackingShareOfCores = 0.5;
constexpr double MemoryBaseMiB = 64;
constexpr double MemoryPerWorkerMiB = 8;
constexpr double MemoryPerEntryBytes = 200;

constexpr std::size_t WideFiles = 100000;
constexpr std::size_t WideFolders = 100;
constexpr std::size_t WideFileBytes = 4096;
constexpr std::size_t MillionFiles = 1000000;
constexpr std::size_t MillionFolders = 1000;
constexpr std::size_t MillionFileBytes = 1024;
// The source tree and its unpacked copy exist at the same time: twice 1,000,000 files and about
// 1,000 folders is some 2,002,000 inodes, which leaves a margin.
constexpr std::uint64_t MillionInodes = 3000000;
// The million files' blocks on disk, their archive, its unpacked copy, and room to spare.
constexpr std::uint64_t MillionDiskBytes = std::uint64_t{12} << 30;

// Stands in the figure's place in rows whose archive holds no tree.
const char* const NeedsWalk = "no tree was stored";

using Work = std::function<bool(Stopwatch&)>;

// Each run starts on a settled file system: what was written or removed before it is on
// disk first, so that the kernel's writing it back does not fall into the run's time (a
// floor's trees of files, removed right before the writer ran, did).
Series Best(const std::string& name, int runs, const std::function<void()>& before, const Work& work)
{
    Series series;
    for (int i = 0; i < runs; ++i) {
        // Preparation comes first and sync second, so that what the preparation removed is settled
        // too. Both lie outside the measured work.
        before();
        sync();
        series.runs.push_back(MeasureOrThrow(name, work));
    }
    return series;
}

// Works whether or not the folder exists, and leaves it empty, as the unpacking runs need it.
void FreshFolder(const std::string& folder)
{
    fs::remove_all(folder);
    fs::create_directory(folder);
}

// The preparation for floors that leave no files behind; Best still syncs before them.
void Nothing() {}

std::string Describe(const Tree& tree)
{
    return Format("%zu files, %zu folders, %zu links, %.1f MiB", tree.files.size(),
                  tree.folders.size(), tree.links.size(), tree.totalBytes / MiB);
}

// The writer's run on the tree, best of runs; the archive is left for the extractor.
Series MakeArchive(const std::string& name, const Tree& tree, const TreeRowsSetting& setting,
                   const std::string& archive, int runs)
{
    std::printf("timing the writer on the %s ...\n", name.c_str());
    // The old archive is removed before each run and not after, so the last run's archive remains
    // for the checks and the extractor.
    return Best(name + " writer", runs, [&] { fs::remove(archive); },
                [&](Stopwatch& stopwatch) {
                    return RunEngineTreeWriter(tree.top, setting.selfImagePath, archive,
                                               setting.password, stopwatch);
                });
}

Series UnpackArchive(const std::string& name, const TreeRowsSetting& setting,
                     const std::string& archive, const std::string& folder, int runs)
{
    std::printf("timing the extractor on the %s ...\n", name.c_str());
    // The folder is emptied before each run only, so the last run's tree remains to be compared.
    return Best(name + " extractor", runs, [&] { FreshFolder(folder); },
                [&](Stopwatch& stopwatch) {
                    return RunEngineExtractor(archive, folder, setting.password, std::nullopt,
                                              stopwatch);
                });
}

// Adds one row per figure, marked as not met, so that a tree the archive does not store cannot
// pass for a success.
void AddNeedsWalkRows(const std::string& name, const std::vector<std::string>& figures,
                      std::vector<FigureRow>& rows)
{
    for (const std::string& figure : figures)
        rows.push_back({name + ": " + figure, NeedsWalk, "the tree stored and unpacked", false});
}

// The files of a tree's runs, named after the tree's top folder.
std::string ArchiveOf(const Tree& tree)
{
    // A sibling of the top folder, not inside it, so the archive never becomes part of the tree
    // being archived. For "real-tree/include" it is "real-tree/include-archive", which goes away
    // with "real-tree".
    return tree.top + "-archive";
}

// Beside the top folder for the same reason as the archive.
std::string ExtractedOf(const Tree& tree)
{
    return tree.top + "-extracted";
}

// A tree against its floors: making, unpacking, and the comparison.
bool MeasureAgainstFloors(const std::string& name, const Tree& tree, const TreeRowsSetting& setting,
                          std::vector<FigureRow>& rows)
{
    const std::string archive = ArchiveOf(tree);
    const std::string extracted = ExtractedOf(tree);
    const unsigned cores = setting.cores;
    std::printf("  %s\n", Describe(tree).c_str());

    std::printf("timing the floors on the %s ...\n", name.c_str());
    const Series making = Best(name + " making floor", TreeRuns, Nothing, [&](Stopwatch& stopwatch) {
        return RunTreeMakingFloor(tree, stopwatch);
    });
    // Each call empties the extraction folder before every run and leaves the last run's tree
    // there, so a caller has to look at that tree before the next call.
    const auto unpackFloor = [&](unsigned threads, FileCreation creation) {
        return Best(name + " unpacking floor", TreeRuns, [&] { FreshFolder(extracted); },
                    [&](Stopwatch& stopwatch) {
                        return RunTreeUnpackingFloor(tree, extracted, threads, stopwatch, creation);
                    });
    };
    const Series unpacking = unpackFloor(cores, FileCreation::Named);
    // The check itself checked: the floor's tree is the source's.
    std::printf("checking the %s unpacked by the floor ...\n", name.c_str());
    // Compared now because the single-thread floor below empties the folder. A difference throws
    // instead of failing a row: either the floor did not do the whole work or the comparison is
    // wrong, and no figure built on them would mean anything.
    if (!TreeExtractedWhole(tree, extracted, true))
        throw std::runtime_error("the floor did not unpack the " + name + " whole");
    // One thread gives the whole cost of writing, which the target adds to the one-core inflating
    // time before dividing by the cores.
    const Series writing = unpackFloor(1, FileCreation::Named);
    const Series inflating = Best(name + " inflate floor", TreeRuns, Nothing, [&](Stopwatch& stopwatch) {
        return RunTreeInflateFloor(tree, stopwatch);
    });
    // Removed before the writer is timed; the sync in Best then settles the removal outside the
    // writer's time.
    fs::remove_all(extracted);

    const Series writer = MakeArchive(name, tree, setting, archive, TreeRuns);
    // After the making, whose figure the floors' writing back would otherwise disturb.
    const Series namelessUnpacking = unpackFloor(cores, FileCreation::Nameless);
    fs::remove_all(extracted);
    // A floor of 6 s on 8 cores gives 6 / (0.6 x 8) = 1.25 s.
    const double makingTarget = making.BestSeconds() / (MakingShareOfCores * cores);
    // The looser of two limits. On 8 cores, with an unpacking floor of 0.5 s, 2 s of inflating and
    // 1 s of writing, they are 1.3 x 0.5 = 0.65 s and (2 + 1) / (0.5 x 8) = 0.75 s, so the target
    // is 0.75 s.
    const double unpackingTarget =
        std::max(UnpackingFloorFactor * unpacking.BestSeconds(),
                 (inflating.BestSeconds() + writing.BestSeconds()) / (UnpackingShareOfCores * cores));
    // Both goals are put into words before the branch, so the rows show the same goal whether or
    // not the archive holds the tree.
    const std::string makingGoal =
        Format("<= %.3f s (floor %.3f s / %.1f)", makingTarget, making.BestSeconds(),
               MakingShareOfCores * cores);
    // The text carries 1.3 as a literal, so it has to follow any change of UnpackingFloorFactor.
    const std::string unpackingGoal = Format(
        "<= %.3f s (max of 1.3 x %.3f s, (%.3f + %.3f) s / %.1f)", unpackingTarget,
        unpacking.BestSeconds(), inflating.BestSeconds(), writing.BestSeconds(),
        UnpackingShareOfCores * cores);
    const std::string comparison = "unpacked tree equals it (bytes, bits, times, links, empty folders)";
    // Stays true when the archive stores no tree: those rows fail, but there is no unpacked tree
    // that differs from its source.
    bool sound = true;
    // Without a stored tree there is nothing to unpack, and the writer's time is left out because
    // it would not be the time of the work the goal describes.
    if (!ArchiveStoresTree(archive)) {
        rows.push_back({name + ": making", NeedsWalk, makingGoal, false});
        rows.push_back({name + ": unpacking", NeedsWalk, unpackingGoal, false});
        AddNeedsWalkRows(name, {comparison}, rows);
    } else {
        const Series extractor = UnpackArchive(name, setting, archive, extracted, TreeRuns);
        rows.push_back({name + ": making", Format("%.3f s", writer.BestSeconds()), makingGoal,
                        writer.BestSeconds() <= makingTarget});
        rows.push_back({name + ": unpacking", Format("%.3f s", extractor.BestSeconds()),
                        unpackingGoal, extractor.BestSeconds() <= unpackingTarget});
        // Both floors use the same number of threads, so the ratio shows what the way of creating
        // files costs. It has no target and is marked as met.
        rows.push_back({name + ": unpacking floor with each file nameless, then linked",
                        Format("%.3f s (%.2fx the floor)", namelessUnpacking.BestSeconds(),
                               namelessUnpacking.BestSeconds() / unpacking.BestSeconds()),
                        "(for the record)", true});
        std::printf("checking the %s unpacked ...\n", name.c_str());
        // Looks at what the last extractor run left in the folder.
        sound = TreeExtractedWhole(tree, extracted, true);
        rows.push_back({name + ": " + comparison, sound ? "all" : "not all", "all", sound});
    }
    // Also reached when nothing was unpacked; remove_all accepts a folder that is not there.
    fs::remove_all(extracted);
    fs::remove(archive);
    return sound;
}

// The peak memory of --list, -t and -d (its peak given) of a tree's archive, each against
// the bound on a reading run over that archive.
void AddReadingMemoryRows(const std::string& name, const std::string& archive,
                          const TreeRowsSetting& setting, double unpackingPeakMiB,
                          std::vector<FigureRow>& rows)
{
    std::printf("listing and testing the %s's archive ...\n", name.c_str());
    // Both reading runs need the archive on disk, so the caller removes it only after this
    // returns.
    const Measurement listed = MeasureList(archive, setting.password, ListStatus::Listed);
    const Measurement tested = MeasureTest(archive, setting.password, ExtractStatus::Done);
    // A run that did not end as expected has no peak worth comparing, so it throws instead of
    // adding a row.
    if (!listed.ok || !tested.ok)
        throw std::runtime_error("the " + name + "'s archive does not list or test");
    // One bound serves all three rows, as listing, testing and unpacking read the same archive.
    const MemoryBound bound =
        ArchiveMemoryBound(archive, FileSize(setting.selfImagePath), setting.password);
    rows.push_back(MemoryRow(name + ": peak memory of --list", listed.peakMiB, bound));
    rows.push_back(MemoryRow(name + ": peak memory of -t", tested.peakMiB, bound));
    // Taken from the extractor run already made, so the tree is not unpacked again.
    rows.push_back(MemoryRow(name + ": peak memory of -d", unpackingPeakMiB, bound));
}

// A wide tree's times and peak memory.
bool MeasureWide(const std::string& name, const Tree& tree, const TreeRowsSetting& setting,
                 bool withBytes, std::vector<FigureRow>& rows)
{
    const std::string archive = ArchiveOf(tree);
    const std::string extracted = ExtractedOf(tree);
    std::printf("  %s\n", Describe(tree).c_str());
    // A single run, as the times are only recorded.
    const Series writer = MakeArchive(name, tree, setting, archive, 1);
    std::printf("  making: %.3f s\n", writer.BestSeconds());
    const std::size_t entries = tree.files.size() + tree.folders.size() + tree.links.size();
    // For 100,000 files in 100 folders under a top there are 100,101 entries, about 19.1 MiB at
    // 200 bytes each. On 8 cores the budget is 64 + 64 + 19.1, about 147 MiB.
    const double budget = MemoryBaseMiB + MemoryPerWorkerMiB * setting.cores +
                          MemoryPerEntryBytes * static_cast<double>(entries) / MiB;
    const std::string memoryGoal =
        Format("<= %.0f MiB (%.0f + %.0f x %u workers + %.0f B x %zu entries)", budget,
               MemoryBaseMiB, MemoryPerWorkerMiB, setting.cores, MemoryPerEntryBytes, entries);
    bool sound = true;
    if (!ArchiveStoresTree(archive)) {
        AddNeedsWalkRows(name, {"making and unpacking"}, rows);
        rows.push_back({name + ": peak memory", NeedsWalk, memoryGoal, false});
    } else {
        const Series extractor = UnpackArchive(name, setting, archive, extracted, 1);
        std::printf("checking the %s unpacked ...\n", name.c_str());
        // Without bytes, the comparison still covers names, bits, times and links, but leaves out
        // the files' contents.
        sound = TreeExtractedWhole(tree, extracted, withBytes);
        // The times have no goal here, so the row is met exactly when the unpacked tree equals its
        // source.
        rows.push_back({name + ": making, unpacking",
                        Format("%.3f s, %.3f s", writer.BestSeconds(), extractor.BestSeconds()),
                        "(times for the record)", sound});
        // Making and unpacking are separate runs, so the larger peak counts, not their sum: 90 and
        // 120 MiB give 120.
        const double peak = std::max(writer.PeakMiB(), extractor.PeakMiB());
        rows.push_back({name + ": peak memory",
                        Format("%.1f MiB (making %.1f, unpacking %.1f)", peak, writer.PeakMiB(),
                               extractor.PeakMiB()),
                        memoryGoal, peak <= budget});
        // Has to come before the archive is removed at the end.
        AddReadingMemoryRows(name, archive, setting, extractor.PeakMiB(), rows);
    }
    RemoveInParallel(extracted, setting.cores);
    fs::remove(archive);
    return sound;
}

// Why the million-file row is not run here, or nothing when it is.
std::string MillionSkipped()
{
    // The keyword struct is needed because a function of the same name hides the type.
    struct statvfs space {};
    // Asks about the current folder, where the trees, archives and unpacked copies are made.
    if (statvfs(".", &space) != 0)
        return "not run: the file system's free space is unknown";
    if (space.f_favail < MillionInodes)
        return Format("skipped: %llu free inodes, below 3 million",
                      static_cast<unsigned long long>(space.f_favail));
    // f_bavail counts blocks of f_frsize bytes and is widened first, so the product is worked out
    // in 64 bits. 3,145,728 blocks of 4,096 bytes are exactly 12 GiB and pass.
    if (static_cast<std::uint64_t>(space.f_bavail) * space.f_frsize < MillionDiskBytes)
        return "skipped: less than 12 GiB free";
    return std::string();
}

}  // namespace

bool AddTreeRows(const TreeRowsSetting& setting, std::vector<FigureRow>& rows)
{
    bool sound = true;
    std::printf("making the generated tree ...\n");
    // Each tree has its own offset from the seed (3 here, 4 and 5 for the wide trees), so their
    // contents do not come from the same seed.
    const Tree generated =
        MakeSourceLikeTree("generated-tree", setting.seed + 3, GeneratedFiles, GeneratedFolders);
    // The measuring call stands before sound: the other way round, an earlier mismatch would
    // short-circuit the && and skip the tree.
    sound = MeasureAgainstFloors("generated tree", generated, setting, rows) && sound;
    fs::remove_all(generated.top);

    // Gives the end of the array when neither folder exists, which is tested before it is
    // dereferenced.
    const char* const* real = std::find_if(std::begin(RealTrees), std::end(RealTrees),
                                           [](const char* path) { return fs::is_directory(path); });
    if (real != std::end(RealTrees)) {
        std::printf("copying %s ...\n", *real);
        fs::create_directory("real-tree");
        // The copy keeps the source's last name part, so "/usr/share/doc" becomes "real-tree/doc".
        // Its archive and unpacked copy land beside it, and removing "real-tree" clears them all.
        const Tree copy = CopyTree(*real, "real-tree/" + fs::path(*real).filename().string());
        sound = MeasureAgainstFloors(std::string("copy of ") + *real, copy, setting, rows) && sound;
        fs::remove_all("real-tree");
    } else {
        // Having no real tree to copy counts as a target not met, but not as a mismatch.
        rows.push_back({"copy of a real tree", "no /usr/include nor /usr/share/doc here",
                        "the tree stored and unpacked", false});
    }

    return sound;
}

bool AddWideTreeRows(const TreeRowsSetting& setting, std::vector<FigureRow>& rows)
{
    bool sound = true;
    std::printf("making 100,000 files of 4 KiB in 100 folders ...\n");
    const Tree wide = MakeWideTree("wide-tree", setting.seed + 4, WideFiles, WideFolders,
                                   WideFileBytes, setting.cores);
    sound = MeasureWide("100,000 files of 4 KiB", wide, setting, true, rows) && sound;
    // Gone before MillionSkipped asks for free space, so that its room counts for the larger tree.
    RemoveInParallel(wide.top, setting.cores);

    const std::string skipped = MillionSkipped();
    if (!skipped.empty()) {
        std::printf("the row of 1,000,000 files is %s\n", skipped.c_str());
        // A skipped row is marked as not met, while the result still tells only how the 100,000
        // files fared.
        rows.push_back({"1,000,000 files", skipped, "times and peak memory", false});
        return sound;
    }
    std::printf("making 1,000,000 files of 1 KiB in 1,000 folders ...\n");
    const Tree million = MakeWideTree("million-tree", setting.seed + 5, MillionFiles,
                                      MillionFolders, MillionFileBytes, setting.cores);
    // False leaves the bytes of the million files out of the comparison.
    sound = MeasureWide("1,000,000 files of 1 KiB", million, setting, false, rows) && sound;
    std::printf("removing the 1,000,000 files ...\n");
    RemoveInParallel(million.top, setting.cores);
    return sound;
}
