// SPDX-License-Identifier: MIT
#include "engine/work/spread_parts.h"

#include <algorithm>
#include <vector>

#include "engine/work/thread_group.h"

bool SpreadParts(std::size_t count, std::size_t lanes,
                 const std::function<bool(std::size_t first, std::size_t end)>& part)
{
    const std::size_t parts = std::max<std::size_t>(1, std::min(lanes, count));
    const auto bounds = [&](std::size_t i) { return count * i / parts; };
    std::vector<char> held(parts, 1);
    ThreadGroup threads;
    for (std::size_t i = 1; i < parts; ++i)
        if (!threads.Start([&, i] { held[i] = part(bounds(i), bounds(i + 1)); }))
            held[i] = part(bounds(i), bounds(i + 1));
    held[0] = part(bounds(0), bounds(1));
    threads.Join();
    return std::all_of(held.begin(), held.end(), [](char kept) { return kept != 0; });
}
