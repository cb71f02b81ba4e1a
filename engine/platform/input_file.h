// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/platform/file_permissions.h"

class HeldFolder;

// A regular file opened for reading at given positions only (no mapping, no shared
// file position, so several threads may read one file at once). Opening never blocks:
// a FIFO, device, socket or folder is refused, as is anything swapped for one.
class InputFile {
public:
    InputFile() = default;
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    enum class OpenResult { Opened, Missing, Refused, NotRegular };
    // Missing: nothing is at the path (absent, a part of it no folder, a name too long).
    // Refused: the system would not open it (no permission, no descriptor left, a file
    // held by another program).
    // NotRegular: it opened, but is not a regular file; it is closed again.
    OpenResult Open(const std::string& path);
    // Why the last Open(path) did not give a regular file, in the system's words ("No such
    // file or directory", "Permission denied", "Is a directory"); empty when it did, or
    // when the system has no word for it (a FIFO or a device).
    const std::string& OpenFailure() const { return openFailure; }
    // Opens the file name (one part) in folder, never through a link: a link there, even
    // to a regular file, is NotRegular, so a file swapped for a link is refused. Never
    // Refused: what does not open is Missing.
    OpenResult Open(const HeldFolder& folder, const std::string& name);
    bool IsOpen() const { return handle != platform::NoHandle; }
    // The size when it was opened.
    std::int64_t Size() const { return size; }
    // What the opened file is, to be compared with what a walk saw at its name.
    platform::FileIdentity Identity() const { return identity; }
    // Reads exactly length bytes from offset; false on any error or short read (the file
    // shrank), or when the range lies outside [0, Size()).
    bool ReadAt(std::int64_t offset, void* buffer, std::size_t length) const;
    void Close();

private:
    // Whether [offset, offset + length) lies inside the open file.
    bool Covers(std::int64_t offset, std::size_t length) const
    {
        return handle != platform::NoHandle && offset >= 0 && offset <= size &&
               length <= static_cast<std::uint64_t>(size - offset);
    }

    // Keeps opened if it is a regular file, else closes it.
    OpenResult Adopt(platform::NativeHandle opened);

    platform::NativeHandle handle = platform::NoHandle;
    std::int64_t size = 0;
    platform::FileIdentity identity;
    std::string openFailure;
};
