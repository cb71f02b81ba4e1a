#pragma once

#include <cstdint>
#include <vector>

#include "bench/child_measure.h"
#include "bench/corpus.h"

// The repeated runs of one kind.
struct Series {
    std::vector<Measurement> runs;

    // The best (least) time: noise only ever adds.
    double BestSeconds() const;
    // The highest peak of all runs.
    double PeakMiB() const;
    // The resident memory before the work began, in the run with the highest peak.
    double BaselineMiB() const;
};

struct BenchFigures {
    unsigned onlineCores;
    unsigned usableCores;  // those this process may run on
    const Corpus* corpus;
    std::uint64_t selfImageBytes;
    Series writer, writerFloor, extractor, extractorFloor;
};

// Prints the table of times, ratios and memory against the targets, each with PASS or
// MISS.
void PrintReport(const BenchFigures& figures);
