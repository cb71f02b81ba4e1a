// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "bench/child_measure.h"

// The repeated runs of one kind.
struct Series {
    std::vector<Measurement> runs;

    // The best (least) time: noise only ever adds.
    double BestSeconds() const;
    // The highest peak resident memory of all runs.
    double PeakMiB() const;
    // Every run's time, for the record.
    std::string AllTimes() const;
};

// One line of the table: what was measured, against what, and whether it is met.
struct FigureRow {
    std::string figure;
    std::string measured;
    std::string target;
    bool met;
};

void PrintTable(const std::vector<FigureRow>& rows);

// printf into a string, for the table's cells.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
