// SPDX-License-Identifier: MIT
#include "engine/platform/private_memory.h"

#include <sys/resource.h>

#ifdef __linux__
#include <sys/prctl.h>
#endif

// Asks for no core dumps: a zero core size, plus a cleared dumpable flag on Linux.
void KeepMemoryPrivate()
{
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
#ifdef __linux__
    prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
#endif
}
