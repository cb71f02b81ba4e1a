// Times the engine's archive and extract runs over a generated corpus against the
// floors of the same work, and reports their peak memory. Exits 0 whether or not the
// targets are met (the figures are for people to read), and non-zero when a run fails
// or the extracted files differ from the corpus.

#include <sched.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

#include "bench/child_measure.h"
#include "bench/corpus.h"
#include "bench/engine_runs.h"
#include "bench/floors.h"
#include "bench/report.h"
#include "bench/verify.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr std::uint64_t Seed = 0x5157494C4C50414BULL;
constexpr std::uint64_t SelfImageBytes = 320 * 1024;
constexpr int TimedRuns = 5;
const std::string Password = "bench-password-1";

// Every path is relative to the temporary folder, the working folder of the run, so the
// index text stays short wherever the system keeps its temporary files.
const std::string CorpusFolder = "corpus";
const std::string SelfImagePath = "self-image";
const std::string ArchivePath = "archive";
const std::string WriterFloorOutput = "floor-archive";
const std::string BlockSizesPath = "floor-block-sizes";
const std::string EngineFolder = "extracted";
const std::string FloorFolder = "extracted-floor";

using Work = std::function<bool(Stopwatch&)>;

// An empty folder for an extract run, made before its clock starts.
void FreshFolder(const std::string& folder)
{
    std::filesystem::remove_all(folder);
    std::filesystem::create_directory(folder);
}

Measurement MeasureOrThrow(const char* name, const Work& work)
{
    Measurement measurement = MeasureInChild(work);
    if (!measurement.ok)
        throw std::runtime_error(std::string(name) + ": " + measurement.failure);
    return measurement;
}

// One warm-up of each kind (it fills the page cache and is not counted), then the timed
// runs, engine and floor in turn so that drift in the machine touches both alike.
void MeasurePair(const char* runName, const Work& run, Series& runs, const char* floorName,
                 const Work& floor, Series& floors)
{
    for (int i = 0; i <= TimedRuns; ++i) {
        Measurement engineRun = MeasureOrThrow(runName, run);
        Measurement floorRun = MeasureOrThrow(floorName, floor);
        if (i > 0) {
            runs.runs.push_back(engineRun);
            floors.runs.push_back(floorRun);
        }
    }
}

int RunBenchmark()
{
    TempDir work;
    if (chdir(work.Path().c_str()) != 0)
        throw std::runtime_error("cannot enter " + work.Path().string());

    std::printf("making the corpus in %s ...\n", work.Path().c_str());
    std::filesystem::create_directory(CorpusFolder);
    const Corpus corpus = MakeCorpus(CorpusFolder, Seed);
    MakeStandInImage(SelfImagePath, SelfImageBytes, Seed + 1);

    BenchFigures figures{};
    figures.onlineCores = static_cast<unsigned>(sysconf(_SC_NPROCESSORS_ONLN));
    cpu_set_t usable;
    figures.usableCores = sched_getaffinity(0, sizeof usable, &usable) == 0
                              ? static_cast<unsigned>(CPU_COUNT(&usable))
                              : figures.onlineCores;
    figures.corpus = &corpus;
    figures.selfImageBytes = SelfImageBytes;

    std::printf("timing the writer ...\n");
    MeasurePair(
        "writer",
        [&](Stopwatch& stopwatch) {
            return RunEngineWriter(corpus, SelfImagePath, ArchivePath, Password, stopwatch);
        },
        figures.writer, "writer floor",
        [&](Stopwatch& stopwatch) {
            return RunWriterFloor(corpus, SelfImagePath, WriterFloorOutput, BlockSizesPath,
                                  stopwatch);
        },
        figures.writerFloor);

    std::printf("timing the extractor ...\n");
    MeasurePair(
        "extractor",
        [&](Stopwatch& stopwatch) {
            FreshFolder(EngineFolder);
            return RunEngineExtractor(ArchivePath, EngineFolder, Password, corpus.files.size(),
                                      stopwatch);
        },
        figures.extractor, "extractor floor",
        [&](Stopwatch& stopwatch) {
            FreshFolder(FloorFolder);
            return RunExtractorFloor(WriterFloorOutput, SelfImageBytes, BlockSizesPath, corpus,
                                     FloorFolder, stopwatch);
        },
        figures.extractorFloor);

    std::printf("checking the archive and the extracted files ...\n");
    const bool sound = SameBlocksAsFloor(ArchivePath, WriterFloorOutput) &&
                       ExtractedAsCorpus(corpus, EngineFolder) &&
                       ExtractedAsCorpus(corpus, FloorFolder);
    PrintReport(figures);
    if (!sound) {
        std::printf("\nFAILED: the archive or the extracted files are not what they should be\n");
        return 1;
    }
    return 0;
}

}  // namespace

int main()
{
    // Progress lines and the checks' findings on stderr appear in the order they happen.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    try {
        return RunBenchmark();
    } catch (const std::exception& error) {
        std::fflush(stdout);
        std::fprintf(stderr, "benchmark failed: %s\n", error.what());
        return 1;
    }
}
