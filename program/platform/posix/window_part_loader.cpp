// SPDX-License-Identifier: MIT
#include "program/platform/window_part_loader.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "engine/platform/posix/write_all.h"

namespace program::platform {
namespace {

LoadedWindowPart Failed(WindowPartFailure failure, std::string error)
{
    LoadedWindowPart part;
    part.failure = failure;
    part.error = std::move(error);
    return part;
}

// The part loaded through descriptor, which stays open until the loader has opened it anew.
LoadedWindowPart Load(int descriptor, const char* entryName)
{
    const std::string path = "/proc/self/fd/" + std::to_string(descriptor);
    void* const handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* reason = dlerror();
        return Failed(WindowPartFailure::NotLoaded,
                      reason ? reason : "the window part cannot be loaded");
    }
    LoadedWindowPart part;
    part.entry = dlsym(handle, entryName);
    if (!part.entry) {
        const char* reason = dlerror();
        part = Failed(WindowPartFailure::NotLoaded, reason ? reason : "the window part has no entry");
        dlclose(handle);
    }
    return part;
}

// From a nameless file in memory, sealed against changes before it is loaded.
LoadedWindowPart LoadFromMemory(const std::vector<unsigned char>& image, const char* entryName)
{
    const int descriptor = memfd_create("quillpack-window", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (descriptor < 0)
        return Failed(WindowPartFailure::NotPlaced,
                      std::string("no file in memory: ") + std::strerror(errno));
    LoadedWindowPart part;
    if (WriteAll(descriptor, image.data(), image.size()) &&
        fcntl(descriptor, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) == 0)
        part = Load(descriptor, entryName);
    else
        part = Failed(WindowPartFailure::NotPlaced,
                      std::string("no file in memory: ") + std::strerror(errno));
    close(descriptor);
    return part;
}

// $XDG_RUNTIME_DIR where it is this user's own private folder, as the system makes it;
// else /tmp, where a new folder of mode 0700 is as private.
std::string PrivateBase()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat status {};
    if (runtime && *runtime == '/' && lstat(runtime, &status) == 0 && S_ISDIR(status.st_mode) &&
        status.st_uid == geteuid() && (status.st_mode & 07777) == 0700)
        return runtime;
    return "/tmp";
}

// From a file made exclusively in a new private folder; the name and the folder go before
// the part is loaded through the descriptor, so nothing can be put in its place.
LoadedWindowPart LoadFromPrivateFile(const std::vector<unsigned char>& image, const char* entryName)
{
    const std::string base = PrivateBase();
    std::string folder = base + "/quillpack-window-XXXXXX";
    if (!mkdtemp(folder.data()))
        return Failed(WindowPartFailure::NotPlaced,
                      "no private folder in " + base + ": " + std::strerror(errno));
    const std::string path = folder + "/window.so";
    const int descriptor =
        open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0700);
    const int openError = errno;
    const bool written = descriptor >= 0 && WriteAll(descriptor, image.data(), image.size());
    const int writeError = errno;
    if (descriptor >= 0)
        unlink(path.c_str());
    rmdir(folder.c_str());
    if (descriptor < 0)
        return Failed(WindowPartFailure::NotPlaced,
                      "no private file in " + folder + ": " + std::strerror(openError));
    LoadedWindowPart part =
        written ? Load(descriptor, entryName)
                : Failed(WindowPartFailure::NotPlaced,
                         "the private file in " + folder + " not written: " + std::strerror(writeError));
    close(descriptor);
    return part;
}

}  // namespace

LoadedWindowPart LoadWindowPart(const std::vector<unsigned char>& image, const char* entryName)
{
    if (image.empty())
        return Failed(WindowPartFailure::Damaged, "the window part carried by the program is damaged");
    const LoadedWindowPart fromMemory = LoadFromMemory(image, entryName);
    // A part the loader refused from memory it refuses from a file too (a library missing).
    if (fromMemory.entry || fromMemory.failure != WindowPartFailure::NotPlaced)
        return fromMemory;
    LoadedWindowPart fromFile = LoadFromPrivateFile(image, entryName);
    if (fromFile.failure == WindowPartFailure::NotPlaced)
        fromFile.error = fromMemory.error + "; " + fromFile.error;
    return fromFile;
}

}  // namespace program::platform
