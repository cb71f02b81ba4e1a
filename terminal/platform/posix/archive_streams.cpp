// SPDX-License-Identifier: MIT
#include "terminal/platform/archive_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "engine/platform/posix/write_all.h"

namespace terminal::platform {
namespace {

// Copies standard input into a private temporary file, so that piped data can be opened again by
// path. Spool gets a descriptor from PrivateFile and stores it in the object at once, so that the
// destructor closes it however the copy ends, then moves the data chunk by chunk until the input
// ends. Path names the file only after Spool has made it. The two terminal checks share no state
// with this.
constexpr mode_t PrivateMode = 0600;
constexpr int NameAttempts = 100;
constexpr std::size_t ChunkSize = 1 << 16;

std::string TemporaryFolder()
{
    const char* folder = std::getenv("TMPDIR");
    return folder && *folder ? folder : "/tmp";
}

// The folder and where it comes from, for the message that names it.
std::string TemporaryFolderNamed()
{
    const char* folder = std::getenv("TMPDIR");
    return folder && *folder ? std::string(folder) + " (TMPDIR)" : "/tmp (TMPDIR is not set)";
}

// A file only this process holds: nameless where the file system allows, else created
// under a random name that nothing else has and unlinked before anything is written.
int PrivateFile()
{
    const std::string folder = TemporaryFolder();
    // With O_TMPFILE, O_EXCL keeps the file from being linked to a name later. Any failure here
    // falls through to the named way below.
    const int nameless = open(folder.c_str(), O_TMPFILE | O_RDWR | O_EXCL | O_CLOEXEC, PrivateMode);
    if (nameless >= 0)
        return nameless;
    static constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::mt19937_64 random{std::random_device{}()};
    // Both bounds are inclusive: 36 characters and the closing NUL make 37, so the last index is
    // 37 - 2 = 35.
    std::uniform_int_distribution<std::size_t> pick(0, sizeof Letters - 2);
    for (int attempt = 0; attempt < NameAttempts; ++attempt) {
        std::string name = folder + "/.quillpack-input-";
        for (int i = 0; i < 12; ++i)
            name += Letters[pick(random)];
        const int named =
            open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, PrivateMode);
        if (named >= 0) {
            unlink(name.c_str());
            return named;
        }
        // Another random name helps only when this one is taken; any other error would come again.
        if (errno != EEXIST)
            return -1;
    }
    return -1;
}

}  // namespace

bool StandardOutputIsTerminal()
{
    return isatty(STDOUT_FILENO) == 1;
}

bool StandardInputIsTerminal()
{
    return isatty(STDIN_FILENO) == 1;
}

SpooledInput::~SpooledInput()
{
    if (handle >= 0)
        close(static_cast<int>(handle));
}

bool SpooledInput::Spool(std::string& reason, std::string& folder)
{
    const int descriptor = PrivateFile();
    if (descriptor < 0) {
        reason = std::strerror(errno);
        folder = TemporaryFolderNamed();
        return false;
    }
    handle = descriptor;
    // Opening this path starts at offset 0, while descriptor itself stands at the end of what was
    // written.
    path = "/proc/self/fd/" + std::to_string(descriptor);
    std::vector<char> chunk(ChunkSize);
    for (;;) {
        const ssize_t got = read(STDIN_FILENO, chunk.data(), chunk.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            reason = std::strerror(errno);
            return false;
        }
        if (got == 0)
            return true;
        // Cleared so that a failed write that sets no errno is reported as ENOSPC, not as some
        // older error.
        errno = 0;
        if (!WriteAll(descriptor, chunk.data(), static_cast<std::size_t>(got))) {
            reason = std::strerror(errno != 0 ? errno : ENOSPC);
            folder = TemporaryFolderNamed();
            return false;
        }
    }
}

std::string SpooledInput::Path() const
{
    return path;
}

}  // namespace terminal::platform
