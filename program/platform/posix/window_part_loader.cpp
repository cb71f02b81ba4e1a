// SPDX-License-Identifier: MIT
#include "program/platform/window_part_loader.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "engine/platform/posix/write_all.h"

namespace program::platform {
namespace {

// The loaded part's entry, or null with the loader's reason in error.
void* Open(const std::string& path, const char* entryName, std::string& error)
{
    void* const handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* reason = dlerror();
        error = reason ? reason : "the window part cannot be loaded";
        return nullptr;
    }
    void* const entry = dlsym(handle, entryName);
    if (!entry) {
        const char* reason = dlerror();
        error = reason ? reason : "the window part has no entry";
        dlclose(handle);
    }
    return entry;
}

// From a nameless file in memory, sealed against changes before it is loaded.
void* OpenFromMemory(const std::vector<unsigned char>& image, const char* entryName,
                     std::string& error)
{
    const int descriptor = memfd_create("quillpack-window", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (descriptor < 0) {
        error = std::strerror(errno);
        return nullptr;
    }
    void* entry = nullptr;
    if (WriteAll(descriptor, image.data(), image.size()) &&
        fcntl(descriptor, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) == 0)
        entry = Open("/proc/self/fd/" + std::to_string(descriptor), entryName, error);
    else
        error = std::strerror(errno);
    close(descriptor);
    return entry;
}

// From a file made exclusively in a new private folder, both removed once it is loaded.
void* OpenFromPrivateFile(const std::vector<unsigned char>& image, const char* entryName,
                          std::string& error)
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string base = runtime && *runtime == '/' ? runtime : "/tmp";
    std::string folder = base + "/quillpack-window-XXXXXX";
    if (!mkdtemp(folder.data())) {
        error = std::strerror(errno);
        return nullptr;
    }
    const std::string path = folder + "/window.so";
    void* entry = nullptr;
    const int descriptor =
        open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0700);
    if (descriptor >= 0) {
        const bool written = WriteAll(descriptor, image.data(), image.size());
        const bool closed = close(descriptor) == 0;
        if (written && closed)
            entry = Open(path, entryName, error);
        else
            error = std::strerror(errno);
        unlink(path.c_str());
    } else {
        error = std::strerror(errno);
    }
    rmdir(folder.c_str());
    return entry;
}

}  // namespace

LoadedWindowPart LoadWindowPart(const std::vector<unsigned char>& image, const char* entryName)
{
    LoadedWindowPart part;
    if (image.empty()) {
        part.error = "the window part carried by the program is damaged";
        return part;
    }
    std::string memoryError;
    part.entry = OpenFromMemory(image, entryName, memoryError);
    if (part.entry)
        return part;
    std::string fileError;
    part.entry = OpenFromPrivateFile(image, entryName, fileError);
    // The loader's own reason (a library missing) says more than a file that could not be made.
    part.error = fileError.find(':') != std::string::npos || memoryError.empty() ? fileError
                                                                                 : memoryError;
    return part;
}

}  // namespace program::platform
