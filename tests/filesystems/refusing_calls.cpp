// SPDX-License-Identifier: MIT
// Loaded before the C library (LD_PRELOAD), this stands in for a file system such as
// vfat: it refuses nameless files (O_TMPFILE), hard links and the flags of renameat2, as
// such a file system does, and counts what it refused so a test can tell it was there.
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <unistd.h>

#include <atomic>

namespace {

std::atomic<unsigned> refused[3];

template <typename Function>
Function Next(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

bool Nameless(int flags)
{
    return (flags & O_TMPFILE) == O_TMPFILE;
}

int Refuse(int kind, int error)
{
    ++refused[kind];
    errno = error;
    return -1;
}

mode_t ModeOf(int flags, va_list arguments)
{
    return (flags & O_CREAT) || Nameless(flags) ? static_cast<mode_t>(va_arg(arguments, int)) : 0;
}

}  // namespace

extern "C" {

// 0: O_TMPFILE, 1: link and linkat, 2: renameat2 with flags.
unsigned QuillpackRefusedCalls(int kind)
{
    return kind >= 0 && kind < 3 ? refused[kind].load() : 0;
}

int open(const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = ModeOf(flags, arguments);
    va_end(arguments);
    if (Nameless(flags))
        return Refuse(0, EOPNOTSUPP);
    static const auto next = Next<int (*)(const char*, int, ...)>("open");
    return next(path, flags, mode);
}

int open64(const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = ModeOf(flags, arguments);
    va_end(arguments);
    if (Nameless(flags))
        return Refuse(0, EOPNOTSUPP);
    static const auto next = Next<int (*)(const char*, int, ...)>("open64");
    return next(path, flags, mode);
}

int openat(int folder, const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = ModeOf(flags, arguments);
    va_end(arguments);
    if (Nameless(flags))
        return Refuse(0, EOPNOTSUPP);
    static const auto next = Next<int (*)(int, const char*, int, ...)>("openat");
    return next(folder, path, flags, mode);
}

int openat64(int folder, const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = ModeOf(flags, arguments);
    va_end(arguments);
    if (Nameless(flags))
        return Refuse(0, EOPNOTSUPP);
    static const auto next = Next<int (*)(int, const char*, int, ...)>("openat64");
    return next(folder, path, flags, mode);
}

int link(const char*, const char*) noexcept
{
    return Refuse(1, EPERM);
}

int linkat(int, const char*, int, const char*, int) noexcept
{
    return Refuse(1, EPERM);
}

int renameat2(int from, const char* fromName, int to, const char* toName, unsigned flags) noexcept
{
    if (flags != 0)
        return Refuse(2, EINVAL);
    static const auto next = Next<int (*)(int, const char*, int, const char*, unsigned)>("renameat2");
    return next(from, fromName, to, toName, flags);
}

}  // extern "C"
