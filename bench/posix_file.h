// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// Whole-file reads and writes with plain system calls: the least any program pays to
// move bytes between memory and a file, which is what the floors are made of.

// Reads exactly length bytes, going on after short reads and interruptions. False on an
// error or an early end of file. (Writes: WriteAll, engine/write_all.h.)
bool ReadFully(int fd, void* data, std::size_t length);

// Reads the whole file into a new buffer of exactly its size. False when it cannot be
// opened or read in full.
bool ReadWhole(const std::string& path, std::unique_ptr<unsigned char[]>& data, std::size_t& size);

// Makes dest an archive of totalSize bytes: source's bytes after its first programBytes (its
// blocks and index), behind a small program whose headers say it ends where they begin and
// whose middle is a hole (no disk blocks). False when source does not fit or a call fails.
bool CopyBehindLargeProgram(const std::string& source, std::uint64_t programBytes,
                            const std::string& dest, std::uint64_t totalSize);

// An output file opened for writing (created or truncated); closed by Close or the
// destructor. Every failure sticks.
class PosixOutput {
public:
    explicit PosixOutput(const std::string& path);
    ~PosixOutput();
    PosixOutput(const PosixOutput&) = delete;
    PosixOutput& operator=(const PosixOutput&) = delete;

    bool Write(const void* data, std::size_t length);
    // True when the file was opened and every write and the close went through.
    bool Close();

private:
    int fd;
    bool good;
};
