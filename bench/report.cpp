#include "bench/report.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

constexpr double WriterTarget = 1.10;     // x the writer's floor
constexpr double ExtractorTarget = 1.5;   // x the extractor's floor
constexpr double LargestFileFactor = 2.2; // writer's memory: self image + this x largest file
constexpr double MiB = 1024.0 * 1024.0;

const char* Verdict(bool met)
{
    return met ? "PASS" : "MISS";
}

std::string AllTimes(const Series& series)
{
    std::string text;
    for (const Measurement& run : series.runs) {
        char time[32];
        std::snprintf(time, sizeof time, " %.3f", run.seconds);
        text += time;
    }
    return text;
}

void PrintTimeRow(const char* name, const Series& run, const Series& floor, double target)
{
    const double ratio = run.BestSeconds() / floor.BestSeconds();
    std::printf("%-10s %9.3f %9.3f %7.3f  <= %.2f  %s %10.1f %10.1f\n", name, run.BestSeconds(),
                floor.BestSeconds(), ratio, target, Verdict(ratio <= target), run.PeakMiB(),
                floor.PeakMiB());
}

}  // namespace

double Series::BestSeconds() const
{
    double best = runs.front().seconds;
    for (const Measurement& run : runs)
        best = std::min(best, run.seconds);
    return best;
}

double Series::PeakMiB() const
{
    double peak = 0;
    for (const Measurement& run : runs)
        peak = std::max(peak, run.peakMiB);
    return peak;
}

double Series::BaselineMiB() const
{
    const Measurement* highest = &runs.front();
    for (const Measurement& run : runs)
        if (run.peakMiB > highest->peakMiB)
            highest = &run;
    return highest->baselineMiB;
}

void PrintReport(const BenchFigures& figures)
{
    const Corpus& corpus = *figures.corpus;
    std::printf("\nQuillpack benchmark: %u cores (%u usable); corpus of %zu files, %.1f MiB,"
                " largest %.1f MiB; stand-in self image %.1f KiB\n",
                figures.onlineCores, figures.usableCores, corpus.files.size(), corpus.totalBytes / MiB,
                corpus.largestBytes / MiB, figures.selfImageBytes / 1024.0);
    std::printf("times: best of %zu runs after one warm-up; peak memory: highest of them\n\n",
                figures.writer.runs.size());
    std::printf("%-10s %9s %9s %7s  %7s  %4s %10s %10s\n", "run", "seconds", "floor s", "ratio",
                "target", "", "peak MiB", "floor MiB");
    PrintTimeRow("writer", figures.writer, figures.writerFloor, WriterTarget);
    PrintTimeRow("extractor", figures.extractor, figures.extractorFloor, ExtractorTarget);

    const double runPeak = figures.writer.PeakMiB() - figures.writer.BaselineMiB();
    const double budget = (figures.selfImageBytes + LargestFileFactor * corpus.largestBytes) / MiB;
    std::printf("\nwriter memory: %.1f MiB for the run (peak %.1f MiB less %.1f MiB held before it)"
                " <= budget %.1f MiB (self image + %.1f x largest file)  %s\n",
                runPeak, figures.writer.PeakMiB(), figures.writer.BaselineMiB(), budget,
                LargestFileFactor, Verdict(runPeak <= budget));

    std::printf("\nall times (s):\n");
    std::printf("  writer          %s\n", AllTimes(figures.writer).c_str());
    std::printf("  writer floor    %s\n", AllTimes(figures.writerFloor).c_str());
    std::printf("  extractor       %s\n", AllTimes(figures.extractor).c_str());
    std::printf("  extractor floor %s\n", AllTimes(figures.extractorFloor).c_str());
}
