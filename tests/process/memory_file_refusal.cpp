// SPDX-License-Identifier: MIT
// Loaded before the C library (LD_PRELOAD), this stands in for a system that refuses
// nameless files in memory (an old kernel, or a policy against executable ones):
// memfd_create fails with ENOSYS. It also writes to the file that
// QUILLPACK_LOADER_LOG names, where set, a line per call the window part's other way in
// makes: "mkdtemp FOLDER" (the folder made) and "dlopen PATH"; and where QUILLPACK_REFUSE_FOLDERS is set,
// mkdtemp fails with EACCES, as where no private folder can be made.
#include <dlfcn.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>

namespace {

void Log(const char* call, const char* argument)
{
    const char* path = getenv("QUILLPACK_LOADER_LOG");
    if (!path || !argument)
        return;
    if (FILE* log = fopen(path, "a")) {
        fprintf(log, "%s %s\n", call, argument);
        fclose(log);
    }
}

}  // namespace

extern "C" int memfd_create(const char*, unsigned int)
{
    errno = ENOSYS;
    return -1;
}

extern "C" char* mkdtemp(char* pattern)
{
    if (getenv("QUILLPACK_REFUSE_FOLDERS")) {
        Log("mkdtemp", pattern);
        errno = EACCES;
        return nullptr;
    }
    using Mkdtemp = char* (*)(char*);
    static const Mkdtemp next = reinterpret_cast<Mkdtemp>(dlsym(RTLD_NEXT, "mkdtemp"));
    char* const made = next(pattern);
    Log("mkdtemp", pattern);
    return made;
}

extern "C" void* dlopen(const char* path, int flags)
{
    Log("dlopen", path);
    using Dlopen = void* (*)(const char*, int);
    static const Dlopen next = reinterpret_cast<Dlopen>(dlsym(RTLD_NEXT, "dlopen"));
    return next(path, flags);
}
