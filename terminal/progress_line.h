// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace terminal {

// What the work is counted in: bytes when the engine tells them, else files.
enum class ProgressUnit { Bytes, Files };

// The text of the terminal's progress line: done and total, the percentage, and once a
// rate can be told (after half a second), the rate and the time left, e.g.
// "12.0 MiB of 48.0 MiB  25%  6.0 MiB/s  0:06 left". At most width characters when width
// is not 0: the rate goes first, then the time left, then done and total, so that a narrow
// terminal still shows the percentage; cut to width as a last resort.
std::string ProgressLine(std::uint64_t done, std::uint64_t total, double seconds,
                         ProgressUnit unit, std::size_t width = 0);

}  // namespace terminal
