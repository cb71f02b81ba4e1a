// SPDX-License-Identifier: MIT
#include "terminal/progress_line.h"

#include <cstdio>
#include <vector>

namespace terminal {
namespace {

// Below half a second neither rate nor time left is shown, as so short a sample would make both
// jump about.
constexpr double MinSecondsForRate = 0.5;

// Rounds to the nearest second before splitting, so that 59.6 gives "1:00" and never "0:60". Hours
// appear from 3600 up: 3725 gives "1:02:05".
std::string Duration(double seconds)
{
    const auto whole = static_cast<std::uint64_t>(seconds + 0.5);
    char buffer[32];
    if (whole >= 3600)
        std::snprintf(buffer, sizeof buffer, "%llu:%02llu:%02llu",
                      static_cast<unsigned long long>(whole / 3600),
                      static_cast<unsigned long long>(whole / 60 % 60),
                      static_cast<unsigned long long>(whole % 60));
    else
        std::snprintf(buffer, sizeof buffer, "%llu:%02llu",
                      static_cast<unsigned long long>(whole / 60),
                      static_cast<unsigned long long>(whole % 60));
    return buffer;
}

// A byte count in binary units with one decimal above 1 KiB: "512 B", "1.5 KiB".
std::string ByteCount(std::uint64_t bytes)
{
    static const char* const Units[] = {"KiB", "MiB", "GiB", "TiB", "PiB", "EiB"};
    char buffer[32];
    if (bytes < 1024) {
        std::snprintf(buffer, sizeof buffer, "%llu B", static_cast<unsigned long long>(bytes));
        return buffer;
    }
    double value = static_cast<double>(bytes) / 1024;
    std::size_t unit = 0;
    // The second condition keeps unit inside Units. For 3145728 bytes value starts at 3072 and one
    // step makes it "3.0 MiB".
    while (value >= 1024 && unit + 1 < sizeof Units / sizeof Units[0]) {
        value /= 1024;
        ++unit;
    }
    std::snprintf(buffer, sizeof buffer, "%.1f %s", value, Units[unit]);
    return buffer;
}

}  // namespace

std::string ProgressLine(std::uint64_t done, std::uint64_t total, double seconds,
                         ProgressUnit unit, std::size_t width)
{
    // Keeps the percentage at 100 or less and the unsigned total - done below from wrapping round.
    if (done > total)
        total = done;
    const bool bytes = unit == ProgressUnit::Bytes;
    const std::string counts =
        bytes ? ByteCount(done) + " of " + ByteCount(total)
              : std::to_string(done) + " of " + std::to_string(total) + " files";
    // An empty total counts as finished, which also avoids dividing by zero. The cast cuts the
    // fraction off: 199 of 200 shows 99%.
    const unsigned percent =
        total == 0 ? 100 : static_cast<unsigned>(static_cast<double>(done) * 100 / total);
    const std::string share = std::to_string(percent) + "%";
    std::string rate;
    std::string left;
    // With done at 0 the rate would be 0 and the time left a division by it. Parts left empty here
    // are skipped when the line is joined.
    if (seconds >= MinSecondsForRate && done > 0) {
        const double perSecond = static_cast<double>(done) / seconds;
        if (bytes)
            rate = ByteCount(static_cast<std::uint64_t>(perSecond)) + "/s";
        left = Duration(static_cast<double>(total - done) / perSecond) + " left";
    }
    // From the whole line to the percentage alone, the first that fits.
    const std::vector<std::string> shapes[] = {
        {counts, share, rate, left}, {counts, share, left}, {share, left}, {share}};
    std::string line;
    for (const std::vector<std::string>& shape : shapes) {
        line.clear();
        for (const std::string& part : shape)
            if (!part.empty())
                line += (line.empty() ? "" : "  ") + part;
        if (width == 0 || line.size() <= width)
            return line;
    }
    // Reached only when even the percentage is too wide: "100%" at width 3 becomes "100".
    return line.substr(0, width);
}

}  // namespace terminal
