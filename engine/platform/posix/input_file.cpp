// SPDX-License-Identifier: MIT
#include "engine/platform/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/platform/held_folder.h"
#include "engine/platform/posix/identity_of.h"
#include "engine/platform/posix/open_beneath.h"

namespace {

// O_NONBLOCK: opening a FIFO without a writer, or some devices, would otherwise wait.
constexpr int ReadFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

}  // namespace

InputFile::~InputFile()
{
    Close();
}

InputFile::OpenResult InputFile::Open(const std::string& path)
{
    Close();
    openFailure.clear();
    const int opened = open(path.c_str(), ReadFlags);
    if (opened >= 0) {
        // Adopt has already closed a descriptor it rejects, so the path is looked up again to tell
        // a directory from other irregular files. Only openFailure changes; the result stays
        // NotRegular.
        const OpenResult adopted = Adopt(opened);
        struct stat info;
        if (adopted == OpenResult::NotRegular && stat(path.c_str(), &info) == 0 &&
            S_ISDIR(info.st_mode))
            openFailure = std::strerror(EISDIR);
        return adopted;
    }
    openFailure = std::strerror(errno);
    // The listed codes are Refused: access or resources failed, which does not show that the file
    // is absent. Other codes count as Missing.
    switch (errno) {
    case EACCES:
    case EPERM:
    case EMFILE:
    case ENFILE:
    case ENOMEM:
    case EIO:
        return OpenResult::Refused;
    default:
        return OpenResult::Missing;
    }
}

InputFile::OpenResult InputFile::Open(const HeldFolder& folder, const std::string& name)
{
    Close();
    if (!folder.IsOpen() || !platform::IsOnePart(name))
        return OpenResult::Missing;
    const int opened = OpenBeneath(static_cast<int>(folder.Handle()), name.c_str(), ReadFlags);
    // A link is NotRegular; other failures, EACCES included, are Missing here, unlike in the
    // overload taking a path.
    if (opened < 0)
        return errno == ELOOP ? OpenResult::NotRegular : OpenResult::Missing;
    return Adopt(opened);
}

// Takes over the descriptor, storing or closing it. The checks use fstat, so type, size and
// identity belong to the very file that will be read.
InputFile::OpenResult InputFile::Adopt(platform::NativeHandle opened)
{
    const int descriptor = static_cast<int>(opened);
    struct stat info;
    if (fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(descriptor);
        return OpenResult::NotRegular;
    }
    handle = opened;
    size = static_cast<std::int64_t>(info.st_size);
    identity = IdentityOf(info);
    return OpenResult::Opened;
}

bool InputFile::ReadAt(std::int64_t offset, void* buffer, std::size_t length) const
{
    if (!Covers(offset, length))
        return false;
    auto* out = static_cast<unsigned char*>(buffer);
    while (length > 0) {
        // A read may be short: 4 bytes got of 10 at offset 100 leaves 6 to read at 104.
        const ssize_t got = pread(static_cast<int>(handle), out, length, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR)
            continue;
        // Zero is the end of the file before the range was filled, as when it shrank after
        // opening; buffer may then be partly overwritten.
        if (got <= 0)
            return false;
        out += got;
        offset += got;
        length -= static_cast<std::size_t>(got);
    }
    return true;
}

void InputFile::Close()
{
    if (handle != platform::NoHandle)
        close(static_cast<int>(handle));
    // Reset so that a failed Open leaves nothing of the earlier file.
    handle = platform::NoHandle;
    size = 0;
    identity = {};
}
