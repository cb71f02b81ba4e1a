// SPDX-License-Identifier: MIT
#include "engine/work/spread_parts.h"

#include <algorithm>
#include <system_error>
#include <thread>
#include <vector>

// Cuts [0, count) at evenly scaled bounds and keeps one flag per part for the final verdict. With
// count 0, part still runs once, on (0, 0).
bool SpreadParts(std::size_t count, std::size_t lanes,
                 const std::function<bool(std::size_t first, std::size_t end)>& part)
{
    const std::size_t parts = std::max<std::size_t>(1, std::min(lanes, count));
    // Count 10 in 3 parts gives bounds 0, 3, 6, 10: no gap or overlap.
    const auto bounds = [&](std::size_t i) { return count * i / parts; };
    // Not vector<bool>, whose packed bits would make threads writing neighbouring flags race.
    std::vector<char> held(parts, 1);
    std::vector<std::thread> threads;
    for (std::size_t i = 1; i < parts; ++i) {
        try {
            threads.emplace_back([&, i] { held[i] = part(bounds(i), bounds(i + 1)); });
        } catch (const std::system_error&) {
            held[i] = part(bounds(i), bounds(i + 1));
        }
    }
    held[0] = part(bounds(0), bounds(1));
    for (std::thread& thread : threads)
        thread.join();
    return std::all_of(held.begin(), held.end(), [](char kept) { return kept != 0; });
}
