// SPDX-License-Identifier: MIT
#include "engine/platform/usable_cores.h"

#include <windows.h>

#include <bitset>

// Counts the bits set in the process's own affinity mask: 1011 in binary gives 3. A failed query
// gives 1.
unsigned UsableCores()
{
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    if (!GetProcessAffinityMask(GetCurrentProcess(), &process, &system))
        return 1;
    const std::size_t count = std::bitset<sizeof process * 8>(process).count();
    return count > 0 ? static_cast<unsigned>(count) : 1;
}
