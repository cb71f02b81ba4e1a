// SPDX-License-Identifier: MIT
// Loaded before the C library (LD_PRELOAD), this stands in for a system that refuses
// nameless files in memory (an old kernel, or a policy against executable ones):
// memfd_create fails with ENOSYS.
#include <errno.h>

extern "C" int memfd_create(const char*, unsigned int)
{
    errno = ENOSYS;
    return -1;
}
