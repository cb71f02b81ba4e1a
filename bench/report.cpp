// SPDX-License-Identifier: MIT
#include "bench/report.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

// Reduces repeated measurements to single figures and lays out the result table. A Series must
// hold at least one run before BestSeconds is asked, as it starts from the first; the other two
// accept an empty one and give 0 or an empty text. Callers build cells with Format, collect them
// in rows and hand these to PrintTable.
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

std::string Series::AllTimes() const
{
    std::string text;
    for (const Measurement& run : runs)
        text += Format(" %.3f", run.seconds);
    return text;
}

std::string Format(const char* format, ...)
{
    // Longer text is cut to 255 characters without notice, so each cell must stay below that.
    char text[256];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    return text;
}

void PrintTable(const std::vector<FigureRow>& rows)
{
    // Starts from the lengths of the headings, so a column is never narrower than its own title.
    std::size_t widths[3] = {6, 8, 6};
    for (const FigureRow& row : rows) {
        widths[0] = std::max(widths[0], row.figure.size());
        widths[1] = std::max(widths[1], row.measured.size());
        widths[2] = std::max(widths[2], row.target.size());
    }
    const auto line = [&](const std::string& figure, const std::string& measured,
                          const std::string& target, const char* met) {
        std::printf("%-*s  %-*s  %-*s  %s\n", static_cast<int>(widths[0]), figure.c_str(),
                    static_cast<int>(widths[1]), measured.c_str(), static_cast<int>(widths[2]),
                    target.c_str(), met);
    };
    line("figure", "measured", "target", "met?");
    for (const FigureRow& row : rows)
        line(row.figure, row.measured, row.target, row.met ? "yes" : "NO");
}
