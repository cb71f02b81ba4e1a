// SPDX-License-Identifier: MIT
#include "engine/platform/usable_cores.h"

#include <thread>

#ifdef __linux__
#include <sched.h>
#endif

// Prefers the calling thread's affinity mask on Linux, falling back to the hardware count.
unsigned UsableCores()
{
#ifdef __linux__
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        const int count = CPU_COUNT(&set);
        if (count > 0)
            return static_cast<unsigned>(count);
    }
#endif
    const unsigned online = std::thread::hardware_concurrency();
    // hardware_concurrency may return 0 when the count is unknown.
    return online > 0 ? online : 1;
}
