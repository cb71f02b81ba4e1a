// SPDX-License-Identifier: MIT
// Times the engine's archive and extract runs, on a generated corpus and on one large
// generated file, against the single-core floors of the same work timed in the same run,
// and its start over a 2 GiB archive; reports their peak memory and the archive's size
// against the floor's. Then the pieces', the encrypted archive's, the hostile archives',
// the trees' and the small files' rows (bench/*_rows.h, bench/small_files.h). Prints one table of figures and
// targets. Sections named on the command line (quillpack_bench trees small-files) limit the
// run to them. Exits 0 whether or not the targets are met (the figures are for people to
// read), and non-zero when a run fails, a block does not decode to its file, or the
// extracted files differ.

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/child_measure.h"
#include "bench/corpus.h"
#include "bench/engine_runs.h"
#include "bench/floors.h"
#include "bench/hostile_rows.h"
#include "bench/memory_bound.h"
#include "bench/parallel_write_floor.h"
#include "bench/piece_rows.h"
#include "bench/posix_file.h"
#include "bench/reading_runs.h"
#include "bench/report.h"
#include "bench/sealed_rows.h"
#include "bench/small_files.h"
#include "bench/tree_rows.h"
#include "bench/verify.h"
#include "engine/platform/usable_cores.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr std::uint64_t MiB = 1024 * 1024;
constexpr std::uint64_t Seed = 0x5157494C4C50414BULL;
constexpr std::uint64_t SelfImageBytes = 320 * 1024;
const std::string Password = "bench-password-1";

// The corpus: best of five after a warm-up. The large file: best of two, 1 GiB where
// there are cores enough to make it quick, else 256 MiB.
constexpr int CorpusRuns = 5;
constexpr int LargeRuns = 2;
constexpr unsigned CoresForTheFullLargeFile = 8;
constexpr std::uint64_t FullLargeFileBytes = 1024 * MiB;
constexpr std::uint64_t SmallLargeFileBytes = 256 * MiB;
constexpr std::uint64_t StartUpArchiveBytes = 2048 * MiB;
constexpr int StartUpRuns = 5;

// Targets.
constexpr double WriterShareOfCores = 0.6;
constexpr double ExtractorShareOfCores = 0.5;
constexpr double LargeExtractorFactor = 1.15;
constexpr double StartUpMilliseconds = 20;
constexpr double MemoryBaseMiB = 64;
constexpr double MemoryPerWorkerMiB = 8;
constexpr double ArchiveSizeTolerance = 0.001;

// Every path is relative to the temporary folder, the working folder of the run, so the
// index text stays short wherever the system keeps its temporary files.
const std::string SelfImagePath = "self-image";
const std::string StartUpArchive = "start-up-archive";

// The files of one data set's runs.
struct DataSet {
    std::string name;
    std::string archive;
    std::string floorArchive;
    std::string floorSizes;
    std::string extracted;
    std::string floorExtracted;
};

DataSet NamedDataSet(const std::string& name)
{
    return {name,           name + "-archive",   name + "-floor-archive",
            name + "-sizes", name + "-extracted", name + "-floor-extracted"};
}

struct Timings {
    Series writer, writerFloor, extractor, extractorFloor;
};

using Work = std::function<bool(Stopwatch&)>;

// An empty folder for an extract run, made before its clock starts.
void FreshFolder(const std::string& folder)
{
    std::filesystem::remove_all(folder);
    std::filesystem::create_directory(folder);
}

// Optionally one warm-up of each kind (it fills the page cache and is not counted),
// then the timed runs, engine and floor in turn so that drift in the machine touches
// both alike.
void MeasurePair(const std::string& name, int runs, bool warmUp, const Work& run, Series& series,
                 const Work& floor, Series& floors)
{
    for (int i = warmUp ? -1 : 0; i < runs; ++i) {
        Measurement engineRun = MeasureOrThrow(name, run);
        Measurement floorRun = MeasureOrThrow(name + " floor", floor);
        if (i >= 0) {
            series.runs.push_back(engineRun);
            floors.runs.push_back(floorRun);
        }
    }
}

Timings MeasureDataSet(const DataSet& set, const Corpus& corpus, int runs, bool warmUp)
{
    Timings timings;
    std::printf("timing the writer on the %s ...\n", set.name.c_str());
    // Each writer run makes a new archive, as a user mostly does: the last run's is removed
    // before the clock starts. Replacing a file adds the file system's own work on the old
    // file and its flush of the new one at the rename, to the engine and the floor alike.
    MeasurePair(
        set.name + " writer", runs, warmUp,
        [&](Stopwatch& stopwatch) {
            std::filesystem::remove(set.archive);
            return RunEngineWriter(corpus, SelfImagePath, set.archive, Password, stopwatch);
        },
        timings.writer,
        [&](Stopwatch& stopwatch) {
            std::filesystem::remove(set.floorArchive);
            return RunWriterFloor(corpus, SelfImagePath, set.floorArchive, set.floorSizes,
                                  stopwatch);
        },
        timings.writerFloor);

    std::printf("timing the extractor on the %s ...\n", set.name.c_str());
    MeasurePair(
        set.name + " extractor", runs, warmUp,
        [&](Stopwatch& stopwatch) {
            FreshFolder(set.extracted);
            return RunEngineExtractor(set.archive, set.extracted, Password, corpus.files.size(),
                                      stopwatch);
        },
        timings.extractor,
        [&](Stopwatch& stopwatch) {
            FreshFolder(set.floorExtracted);
            return RunExtractorFloor(set.floorArchive, SelfImageBytes, set.floorSizes, corpus,
                                     set.floorExtracted, stopwatch);
        },
        timings.extractorFloor);
    std::printf("  writer %s s, floor %s s; extractor %s s, floor %s s\n",
                timings.writer.AllTimes().c_str(), timings.writerFloor.AllTimes().c_str(),
                timings.extractor.AllTimes().c_str(), timings.extractorFloor.AllTimes().c_str());
    return timings;
}

// The checks, after the clocks: false when the archive or an extracted file is wrong.
bool CheckDataSet(const DataSet& set, const Corpus& corpus, std::vector<FigureRow>& rows)
{
    std::printf("checking the %s's archive and extracted files ...\n", set.name.c_str());
    const bool blocks = BlocksDecodeToCorpus(set.archive, corpus);
    const bool extracted =
        ExtractedAsCorpus(corpus, set.extracted) && ExtractedAsCorpus(corpus, set.floorExtracted);
    rows.push_back({set.name + ": blocks decode in one call, small ones are compress2's",
                    blocks ? "all" : "not all", "all", blocks});
    rows.push_back({set.name + ": extracted files equal the inputs", extracted ? "all" : "not all",
                    "all", extracted});
    const double archive = static_cast<double>(FileSize(set.archive));
    const double floor = static_cast<double>(FileSize(set.floorArchive));
    const double difference = std::fabs(archive - floor) / floor;
    rows.push_back({set.name + ": archive size vs single-core compress2 archive",
                    Format("%+.4f%% (%.1f MiB)", 100 * (archive - floor) / floor, archive / MiB),
                    Format("within %.1f%%", 100 * ArchiveSizeTolerance),
                    difference <= ArchiveSizeTolerance});
    std::filesystem::remove_all(set.extracted);
    std::filesystem::remove_all(set.floorExtracted);
    return blocks && extracted;
}

void AddTimeRows(const DataSet& set, const Timings& timings, unsigned cores,
                 std::vector<FigureRow>& rows, bool largeFile)
{
    const double writerTarget = timings.writerFloor.BestSeconds() / (WriterShareOfCores * cores);
    rows.push_back({set.name + ": writer",
                    Format("%.3f s (floor %.3f s, %.1fx)", timings.writer.BestSeconds(),
                           timings.writerFloor.BestSeconds(),
                           timings.writerFloor.BestSeconds() / timings.writer.BestSeconds()),
                    Format("<= %.3f s (floor / %.1f)", writerTarget, WriterShareOfCores * cores),
                    timings.writer.BestSeconds() <= writerTarget});
    const double extractorTarget =
        largeFile ? timings.extractorFloor.BestSeconds() * LargeExtractorFactor
                  : timings.extractorFloor.BestSeconds() / (ExtractorShareOfCores * cores);
    rows.push_back({set.name + ": extractor",
                    Format("%.3f s (floor %.3f s)", timings.extractor.BestSeconds(),
                           timings.extractorFloor.BestSeconds()),
                    largeFile ? Format("<= %.3f s (%.2f x floor)", extractorTarget,
                                       LargeExtractorFactor)
                              : Format("<= %.3f s (floor / %.1f)", extractorTarget,
                                       ExtractorShareOfCores * cores),
                    timings.extractor.BestSeconds() <= extractorTarget});
}

// For the record: the corpus's files written on every core as the extractor must write
// them, nothing inflated (bench/parallel_write_floor.h).
void AddParallelWriteRow(const DataSet& set, const Corpus& corpus, unsigned cores,
                         std::vector<FigureRow>& rows)
{
    std::printf("timing the %s's files written on every core ...\n", set.name.c_str());
    const ParallelWriteFloor floor(corpus);
    Series written;
    for (int i = 0; i < CorpusRuns; ++i) {
        FreshFolder(set.floorExtracted);
        written.runs.push_back(MeasureOrThrow(set.name + " parallel write", [&](Stopwatch& stopwatch) {
            return floor.Run(set.floorExtracted, cores, stopwatch);
        }));
    }
    std::filesystem::remove_all(set.floorExtracted);
    rows.push_back({set.name + ": its files written nameless, then linked, on every core (no inflating)",
                    Format("%.3f s", written.BestSeconds()), "(for the record)", true});
}

void AddMemoryRow(const char* run, const Series& corpus, const Series& large, unsigned workers,
                  std::vector<FigureRow>& rows)
{
    const double peak = std::max(corpus.PeakMiB(), large.PeakMiB());
    const double budget = MemoryBaseMiB + MemoryPerWorkerMiB * workers;
    rows.push_back({std::string("peak memory of one ") + run + " run",
                    Format("%.1f MiB (corpus %.1f, large %.1f)", peak, corpus.PeakMiB(),
                           large.PeakMiB()),
                    Format("<= %.0f MiB (%.0f + %.0f x %u workers)", budget, MemoryBaseMiB,
                           MemoryPerWorkerMiB, workers),
                    peak <= budget});
}

// The peak memory of --list, -t and -d (its runs given) of a data set's archive, each
// against the bound on a reading run over it; false when the list or the test fails.
bool AddReadingMemoryRows(const DataSet& set, const Series& extractor, std::vector<FigureRow>& rows)
{
    std::printf("listing and testing the %s's archive ...\n", set.name.c_str());
    const Measurement listed = MeasureList(set.archive, Password, ListStatus::Listed);
    const Measurement tested = MeasureTest(set.archive, Password, ExtractStatus::Done);
    const MemoryBound bound = ArchiveMemoryBound(set.archive, SelfImageBytes, Password);
    rows.push_back(MemoryRow(set.name + ": peak memory of --list", listed.peakMiB, bound));
    rows.push_back(MemoryRow(set.name + ": peak memory of -t", tested.peakMiB, bound));
    rows.push_back(MemoryRow(set.name + ": peak memory of -d", extractor.PeakMiB(), bound));
    return listed.ok && tested.ok;
}

// The parts of the benchmark, by the names a run may be limited to.
const std::vector<std::string> SectionNames = {"corpus", "large", "pieces", "sealed", "hostile",
                                               "trees",  "wide",  "small-files"};

// The sections named on the command line, or all of them when none is; throws on a name
// that is not a section's.
std::set<std::string> ChosenSections(int argc, char** argv)
{
    if (argc < 2)
        return {SectionNames.begin(), SectionNames.end()};
    std::set<std::string> chosen;
    for (int i = 1; i < argc; ++i) {
        if (std::find(SectionNames.begin(), SectionNames.end(), argv[i]) == SectionNames.end()) {
            std::string known;
            for (const std::string& name : SectionNames)
                known += " " + name;
            throw std::runtime_error(std::string("no section ") + argv[i] + "; the sections:" +
                                     known);
        }
        chosen.insert(argv[i]);
    }
    return chosen;
}

// The corpus's rows and the start over a 2 GiB archive made from its archive.
Timings AddCorpusRows(unsigned cores, std::vector<FigureRow>& rows, bool& sound)
{
    std::printf("making the corpus ...\n");
    const DataSet corpusSet = NamedDataSet("corpus");
    std::filesystem::create_directory(corpusSet.name);
    const Corpus corpus = MakeCorpus(corpusSet.name, Seed);
    std::printf("  %zu files, %.1f MiB\n", corpus.files.size(), corpus.totalBytes / double(MiB));
    const Timings corpusTimings = MeasureDataSet(corpusSet, corpus, CorpusRuns, true);
    AddTimeRows(corpusSet, corpusTimings, cores, rows, false);
    sound = CheckDataSet(corpusSet, corpus, rows) && sound;
    AddParallelWriteRow(corpusSet, corpus, cores, rows);
    sound = AddReadingMemoryRows(corpusSet, corpusTimings.extractor, rows) && sound;

    std::printf("timing the start over a 2 GiB archive ...\n");
    if (!CopyBehindLargeProgram(corpusSet.archive, SelfImageBytes, StartUpArchive, StartUpArchiveBytes))
        throw std::runtime_error("cannot make " + StartUpArchive);
    Series startUp;
    for (int i = 0; i < StartUpRuns; ++i)
        startUp.runs.push_back(MeasureOrThrow("start-up", [](Stopwatch& stopwatch) {
            return RunEngineStartUp(StartUpArchive, stopwatch);
        }));
    std::filesystem::remove(StartUpArchive);
    rows.push_back({"start-up: engine over a 2 GiB archive, probed",
                    Format("%.2f ms", 1000 * startUp.BestSeconds()),
                    Format("<= %.0f ms", StartUpMilliseconds),
                    1000 * startUp.BestSeconds() <= StartUpMilliseconds});
    std::filesystem::remove_all(corpusSet.name);
    for (const std::string& file : {corpusSet.archive, corpusSet.floorArchive, corpusSet.floorSizes})
        std::filesystem::remove(file);
    return corpusTimings;
}

Timings AddLargeFileRows(unsigned cores, std::vector<FigureRow>& rows, bool& sound)
{
    const DataSet largeSet = NamedDataSet("large file");
    const std::uint64_t largeBytes =
        cores >= CoresForTheFullLargeFile ? FullLargeFileBytes : SmallLargeFileBytes;
    std::printf("making a large file of %llu MiB ...\n",
                static_cast<unsigned long long>(largeBytes / MiB));
    std::filesystem::create_directory(largeSet.name);
    const Corpus large = MakeLargeFile(largeSet.name + "/large.mix", largeBytes, Seed + 2);
    const Timings largeTimings = MeasureDataSet(largeSet, large, LargeRuns, false);
    AddTimeRows(largeSet, largeTimings, cores, rows, true);
    sound = CheckDataSet(largeSet, large, rows) && sound;
    std::filesystem::remove_all(largeSet.name);
    for (const std::string& file : {largeSet.archive, largeSet.floorArchive, largeSet.floorSizes})
        std::filesystem::remove(file);
    return largeTimings;
}

int RunBenchmark(const std::set<std::string>& sections)
{
    TempDir work;
    if (chdir(work.Path().c_str()) != 0)
        throw std::runtime_error("cannot enter " + work.Path().string());
    const unsigned cores = UsableCores();
    const unsigned online = static_cast<unsigned>(sysconf(_SC_NPROCESSORS_ONLN));
    std::printf("Quillpack benchmark: %u usable cores (%u online), one worker thread per usable"
                " core; working in %s\n",
                cores, online, work.Path().c_str());
    MakeStandInImage(SelfImagePath, SelfImageBytes, Seed + 1);
    std::vector<FigureRow> rows;
    bool sound = true;
    const auto chosen = [&](const char* section) { return sections.count(section) != 0; };

    const Timings corpusTimings = chosen("corpus") ? AddCorpusRows(cores, rows, sound) : Timings{};
    const Timings largeTimings = chosen("large") ? AddLargeFileRows(cores, rows, sound) : Timings{};
    if (chosen("corpus") && chosen("large")) {
        AddMemoryRow("writer", corpusTimings.writer, largeTimings.writer, cores, rows);
        AddMemoryRow("extractor", corpusTimings.extractor, largeTimings.extractor, cores, rows);
    }
    const TreeRowsSetting treeSetting{cores, Seed, SelfImagePath, Password};
    if (chosen("pieces"))
        sound = AddPieceRows(cores, Seed + 3, SelfImagePath, Password, rows) && sound;
    if (chosen("sealed"))
        sound = AddSealedRows({cores, Seed + 4, SelfImagePath, Password}, rows) && sound;
    if (chosen("hostile"))
        sound = AddHostileRows(SelfImagePath, Password, rows) && sound;
    if (chosen("trees"))
        sound = AddTreeRows(treeSetting, rows) && sound;
    if (chosen("wide"))
        sound = AddWideTreeRows(treeSetting, rows) && sound;
    if (chosen("small-files"))
        sound = AddSmallFilesRow(treeSetting, rows) && sound;

    std::printf("\n");
    PrintTable(rows);
    if (!sound) {
        std::printf("\nFAILED: an archive or the extracted files are not what they should be\n");
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    // Progress lines and the checks' findings on stderr appear in the order they happen.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    try {
        return RunBenchmark(ChosenSections(argc, argv));
    } catch (const std::exception& error) {
        std::fflush(stdout);
        std::fprintf(stderr, "benchmark failed: %s\n", error.what());
        return 1;
    }
}
