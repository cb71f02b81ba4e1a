// SPDX-License-Identifier: MIT
#include "engine/platform/posix/open_beneath.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#if defined(__linux__) && __has_include(<linux/openat2.h>)
#include <linux/openat2.h>
#include <sys/syscall.h>
#define QUILLPACK_HAS_OPENAT2 1
#endif

namespace {

#ifdef QUILLPACK_HAS_OPENAT2
#ifndef SYS_openat2
// One number on every architecture since the system calls were numbered alike.
constexpr long SYS_openat2 = 437;
#endif

int OpenAt2(int folder, const char* name, int flags, unsigned long long resolve)
{
    open_how how{};
    how.flags = static_cast<unsigned long long>(flags);
    how.resolve = resolve;
    return static_cast<int>(syscall(SYS_openat2, folder, name, &how, sizeof how));
}

// Kernels before 5.6 lack openat2, and some sandboxes refuse system calls they do not
// know: asked once per process.
bool KernelHasOpenat2()
{
    static const bool has = [] {
        const int probe = OpenAt2(AT_FDCWD, "/", O_PATH | O_CLOEXEC, 0);
        if (probe < 0)
            return false;
        close(probe);
        return true;
    }();
    return has;
}
#endif

}  // namespace

int OpenBeneath(int folder, const char* name, int flags)
{
    flags |= O_CLOEXEC | O_NOFOLLOW;
#ifdef QUILLPACK_HAS_OPENAT2
    if (KernelHasOpenat2()) {
        int opened;
        // EAGAIN: a rename elsewhere in the system raced the lookup; it is safe to ask again.
        do
            opened = OpenAt2(folder, name, flags, RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS);
        while (opened < 0 && (errno == EAGAIN || errno == EINTR));
        return opened;
    }
#endif
    int opened;
    do
        opened = openat(folder, name, flags, 0);
    while (opened < 0 && errno == EINTR);
    return opened;
}
