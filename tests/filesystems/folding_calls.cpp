// SPDX-License-Identifier: MIT
// Loaded before the C library (LD_PRELOAD), this stands in for a folder that takes names
// differing only in ASCII case for one (exFAT, FAT, ext4 with casefold): a name given
// with a folder's descriptor, where no entry of the folder has it exactly, names the
// entry that has it but for case, as such a file system does, so that one file answers
// to "Case", "case" and "CASE" with one identity. Each call that takes a name is done
// under one lock, so that looking the name up and making it are one step, as in such a
// file system. openat2 is refused as unknown to the kernel (the caller then uses openat,
// which this folds). Counts the names it folded, so a test can tell it was there.
#include <dirent.h>
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>

#ifndef SYS_openat2
#define SYS_openat2 437
#endif

namespace {

std::atomic<unsigned> folded{0};
std::recursive_mutex lock;

template <typename Function>
Function Next(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

using Openat = int (*)(int, const char*, int, ...);
using Fstatat = int (*)(int, const char*, struct stat*, int);

// The name of folder's entry that name matches but for ASCII case, where no entry has
// name exactly; name itself otherwise, and for names that are not one part below a
// folder's descriptor.
std::string Folded(int folder, const char* name)
{
    if (folder == AT_FDCWD || !name || !*name || strchr(name, '/') || !strcmp(name, ".") ||
        !strcmp(name, ".."))
        return name ? name : "";
    static const auto exact = Next<Fstatat>("fstatat");
    struct stat status;
    if (exact(folder, name, &status, AT_SYMLINK_NOFOLLOW) == 0)
        return name;
    static const auto open = Next<Openat>("openat");
    const int listing = open(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0)
        return name;
    DIR* entries = fdopendir(listing);
    if (!entries) {
        close(listing);
        return name;
    }
    std::string found = name;
    while (const dirent* entry = readdir(entries))
        if (strcasecmp(entry->d_name, name) == 0) {
            found = entry->d_name;
            ++folded;
            break;
        }
    closedir(entries);
    return found;
}

bool Nameless(int flags)
{
    return (flags & O_TMPFILE) == O_TMPFILE;
}

mode_t ModeOf(int flags, va_list arguments)
{
    return (flags & O_CREAT) || Nameless(flags) ? static_cast<mode_t>(va_arg(arguments, int)) : 0;
}

// The call, under the lock.
template <typename Call>
int Locked(Call call)
{
    std::lock_guard<std::recursive_mutex> held(lock);
    return call();
}

}  // namespace

extern "C" {

unsigned QuillpackFoldedNames()
{
    return folded.load();
}

int openat(int folder, const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = ModeOf(flags, arguments);
    va_end(arguments);
    static const auto next = Next<Openat>("openat");
    return Locked([&] { return next(folder, Folded(folder, path).c_str(), flags, mode); });
}

int openat64(int folder, const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = ModeOf(flags, arguments);
    va_end(arguments);
    static const auto next = Next<Openat>("openat64");
    return Locked([&] { return next(folder, Folded(folder, path).c_str(), flags, mode); });
}

int fstatat(int folder, const char* path, struct stat* status, int flags)
{
    static const auto next = Next<Fstatat>("fstatat");
    return Locked([&] { return next(folder, Folded(folder, path).c_str(), status, flags); });
}

int fstatat64(int folder, const char* path, struct stat64* status, int flags)
{
    static const auto next = Next<int (*)(int, const char*, struct stat64*, int)>("fstatat64");
    return Locked([&] { return next(folder, Folded(folder, path).c_str(), status, flags); });
}

int mkdirat(int folder, const char* path, mode_t mode)
{
    static const auto next = Next<int (*)(int, const char*, mode_t)>("mkdirat");
    return Locked([&] { return next(folder, Folded(folder, path).c_str(), mode); });
}

int unlinkat(int folder, const char* path, int flags)
{
    static const auto next = Next<int (*)(int, const char*, int)>("unlinkat");
    return Locked([&] { return next(folder, Folded(folder, path).c_str(), flags); });
}

int symlinkat(const char* target, int folder, const char* path)
{
    static const auto next = Next<int (*)(const char*, int, const char*)>("symlinkat");
    return Locked([&] { return next(target, folder, Folded(folder, path).c_str()); });
}

ssize_t readlinkat(int folder, const char* path, char* buffer, size_t size)
{
    static const auto next = Next<ssize_t (*)(int, const char*, char*, size_t)>("readlinkat");
    std::lock_guard<std::recursive_mutex> held(lock);
    return next(folder, Folded(folder, path).c_str(), buffer, size);
}

int linkat(int from, const char* fromName, int to, const char* toName, int flags)
{
    static const auto next = Next<int (*)(int, const char*, int, const char*, int)>("linkat");
    return Locked([&] {
        const std::string source = flags & AT_EMPTY_PATH ? std::string(fromName) : Folded(from, fromName);
        return next(from, source.c_str(), to, Folded(to, toName).c_str(), flags);
    });
}

int renameat(int from, const char* fromName, int to, const char* toName)
{
    static const auto next = Next<int (*)(int, const char*, int, const char*)>("renameat");
    return Locked([&] {
        return next(from, Folded(from, fromName).c_str(), to, Folded(to, toName).c_str());
    });
}

int renameat2(int from, const char* fromName, int to, const char* toName, unsigned flags)
{
    static const auto next = Next<int (*)(int, const char*, int, const char*, unsigned)>("renameat2");
    return Locked([&] {
        return next(from, Folded(from, fromName).c_str(), to, Folded(to, toName).c_str(), flags);
    });
}

long syscall(long number, ...)
{
    va_list arguments;
    va_start(arguments, number);
    long argument[6];
    for (long& each : argument)
        each = va_arg(arguments, long);
    va_end(arguments);
    if (number == SYS_openat2) {
        errno = ENOSYS;
        return -1;
    }
    static const auto next = Next<long (*)(long, ...)>("syscall");
    return next(number, argument[0], argument[1], argument[2], argument[3], argument[4],
                argument[5]);
}

}  // extern "C"
