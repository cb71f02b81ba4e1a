// SPDX-License-Identifier: MIT
#include "bench/posix_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>

#include "engine/platform/posix/write_all.h"
#include "tests/support/small_program.h"

// Moves whole files between memory and disk with bare system calls, reporting failure by a false
// return. ReadWhole sizes its buffer from the open file and fills it through ReadFully, and
// CopyBehindHole builds on ReadWhole; PosixOutput is the piecewise way to write, remembering any
// failure until Close reports it.
bool ReadFully(int fd, void* data, std::size_t length)
{
    unsigned char* at = static_cast<unsigned char*>(data);
    while (length > 0) {
        const ssize_t got = read(fd, at, length);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        at += got;
        length -= static_cast<std::size_t>(got);
    }
    return true;
}

bool ReadWhole(const std::string& path, std::unique_ptr<unsigned char[]>& data, std::size_t& size)
{
    const int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0)
        return false;
    struct stat info {};
    bool read = fstat(fd, &info) == 0;
    if (read) {
        size = static_cast<std::size_t>(info.st_size);
        // An empty file still gets a non-null buffer, so it counts as read; null here means that
        // memory ran out.
        data.reset(new (std::nothrow) unsigned char[size]);
        read = data && ReadFully(fd, data.get(), size);
    }
    close(fd);
    return read;
}

bool CopyBehindLargeProgram(const std::string& source, std::uint64_t programBytes,
                            const std::string& dest, std::uint64_t totalSize)
{
    std::unique_ptr<unsigned char[]> data;
    std::size_t size = 0;
    if (!ReadWhole(source, data, size) || size < programBytes || size - programBytes > totalSize)
        return false;
    const std::size_t tail = size - static_cast<std::size_t>(programBytes);
    const std::uint64_t programEnd = totalSize - tail;
    const SpreadProgram program = SmallProgramEndingAt(programEnd);
    if (programEnd < program.head.size() + program.table.size())
        return false;
    const int fd = open(dest.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    const bool written =
        WriteAllAt(fd, program.head.data(), program.head.size(), 0) &&
        WriteAllAt(fd, program.table.data(), program.table.size(), programEnd - program.table.size()) &&
        WriteAllAt(fd, data.get() + programBytes, tail, programEnd);
    return close(fd) == 0 && written;
}

PosixOutput::PosixOutput(const std::string& path)
    : fd(open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644)), good(fd >= 0)
{
}

PosixOutput::~PosixOutput()
{
    Close();
}

bool PosixOutput::Write(const void* data, std::size_t length)
{
    good = good && WriteAll(fd, data, length);
    return good;
}

bool PosixOutput::Close()
{
    if (fd >= 0) {
        good = close(fd) == 0 && good;
        // Makes a second Close, such as the destructor's after an explicit one, merely repeat the
        // result.
        fd = -1;
    }
    return good;
}
