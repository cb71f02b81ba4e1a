// SPDX-License-Identifier: MIT
#include "bench/piece_rows.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>

#include "bench/child_measure.h"
#include "bench/corpus.h"
#include "bench/engine_runs.h"
#include "bench/floors.h"
#include "bench/memory_bound.h"
#include "bench/reading_runs.h"
#include "bench/verify.h"

namespace {

namespace fs = std::filesystem;

// Measures how unpacking one large file speeds up with more workers. The engine and the floor each
// archive the same generated file; the floor's archive is then unpacked to get a base time, and
// the engine's archive is unpacked once per worker count and judged against that base. Contents
// are compared along the way and the archive sizes at the end, before everything is deleted. The
// working names are relative, so all of it lands in the current directory.
constexpr std::uint64_t MiB = 1024 * 1024;
constexpr std::uint64_t LargeFileBytes = 640 * MiB;
constexpr int Runs = 2;
constexpr double ExtractorShareOfCores = 0.5;
constexpr double ArchiveSizeTolerance = 0.001;

const std::string Folder = "pieces";
const std::string Archive = "pieces-archive";
const std::string FloorArchive = "pieces-floor-archive";
const std::string FloorSizes = "pieces-sizes";
const std::string Extracted = "pieces-extracted";
const std::string FloorExtracted = "pieces-floor-extracted";

void FreshFolder(const std::string& folder)
{
    fs::remove_all(folder);
    fs::create_directory(folder);
}

}  // namespace

bool AddPieceRows(unsigned cores, std::uint64_t seed, const std::string& selfImagePath,
                  const std::string& password, std::vector<FigureRow>& rows)
{
    std::printf("making a large file of %llu MiB for the pieces' rows ...\n",
                static_cast<unsigned long long>(LargeFileBytes / MiB));
    fs::create_directory(Folder);
    const Corpus large = MakeLargeFile(Folder + "/pieces.mix", LargeFileBytes, seed);
    MeasureOrThrow("pieces writer", [&](Stopwatch& stopwatch) {
        return RunEngineWriter(large, selfImagePath, Archive, password, stopwatch);
    });
    MeasureOrThrow("pieces writer floor", [&](Stopwatch& stopwatch) {
        return RunWriterFloor(large, selfImagePath, FloorArchive, FloorSizes, stopwatch);
    });

    std::printf("timing the large file unpacked on 1, 2 and %u cores ...\n", cores);
    Series floor;
    for (int i = 0; i < Runs; ++i)
        floor.runs.push_back(MeasureOrThrow("pieces extractor floor", [&](Stopwatch& stopwatch) {
            FreshFolder(FloorExtracted);
            return RunExtractorFloor(FloorArchive, FileSize(selfImagePath), FloorSizes, large,
                                     FloorExtracted, stopwatch);
        }));
    bool sound = ExtractedAsCorpus(large, FloorExtracted);
    fs::remove_all(FloorExtracted);
    const double floorSeconds = floor.BestSeconds();
    for (const unsigned workers : std::set<unsigned>{1, 2, cores}) {
        Series unpack;
        for (int i = 0; i < Runs; ++i)
            unpack.runs.push_back(MeasureOrThrow("pieces extractor", [&](Stopwatch& stopwatch) {
                FreshFolder(Extracted);
                return RunEngineExtractor(Archive, Extracted, password, 1, stopwatch, workers);
            }));
        sound = ExtractedAsCorpus(large, Extracted) && sound;
        fs::remove_all(Extracted);
        const double target = floorSeconds / (ExtractorShareOfCores * workers);
        std::printf("  %u cores: %s s, floor %s s\n", workers, unpack.AllTimes().c_str(),
                    floor.AllTimes().c_str());
        rows.push_back({Format("large file in pieces: unpacked on %u cores", workers),
                        Format("%.3f s (floor %.3f s, %.1fx; peak %.1f MiB)", unpack.BestSeconds(),
                               floorSeconds, floorSeconds / unpack.BestSeconds(),
                               unpack.PeakMiB()),
                        Format("<= %.3f s (floor / %.1f)", target, ExtractorShareOfCores * workers),
                        unpack.BestSeconds() <= target});
        rows.push_back(
            MemoryRow(Format("large file in pieces: peak memory of -d on %u cores", workers),
                      unpack.PeakMiB(),
                      ArchiveMemoryBound(Archive, FileSize(selfImagePath), password, workers)));
    }
    const Measurement listed = MeasureList(Archive, password, ListStatus::Listed);
    const Measurement tested = MeasureTest(Archive, password, ExtractStatus::Done);
    sound = listed.ok && tested.ok && sound;
    const MemoryBound bound = ArchiveMemoryBound(Archive, FileSize(selfImagePath), password);
    rows.push_back(MemoryRow("large file in pieces: peak memory of --list", listed.peakMiB, bound));
    rows.push_back(MemoryRow("large file in pieces: peak memory of -t", tested.peakMiB, bound));

    const bool blocks = BlocksDecodeToCorpus(Archive, large);
    sound = blocks && sound;
    const double archive = static_cast<double>(FileSize(Archive));
    const double floorArchive = static_cast<double>(FileSize(FloorArchive));
    rows.push_back({"large file in pieces: archive size vs single-core compress2 archive",
                    Format("%+.4f%% (%.1f MiB)%s", 100 * (archive - floorArchive) / floorArchive,
                           archive / MiB, blocks ? "" : ", blocks do not decode"),
                    Format("within %.1f%%", 100 * ArchiveSizeTolerance),
                    std::fabs(archive - floorArchive) / floorArchive <= ArchiveSizeTolerance});
    fs::remove_all(Folder);
    for (const std::string& file : {Archive, FloorArchive, FloorSizes})
        fs::remove(file);
    return sound;
}
