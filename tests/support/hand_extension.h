// SPDX-License-Identifier: MIT
#pragma once

#include <sys/stat.h>
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// The index extension as the writer must write it, encoded here by hand from the stored
// files' own stat, independently of the engine's encoder:
//   "QPX\x1a" | version 1 (u16) | records' length (u32) | records | CRC-32 (u32)
//   record: type (u16) | flags (u8) | payload length (u32) | payload
// all little-endian. Records: 1 relative paths (no payload), 2 folder (bits u16, time
// i64, path), 3 entry attributes (first entry u32, then bits u16 and time i64 each),
// 4 link (path length u32, path, target).
namespace hand {

inline void Append(std::string& out, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xff);
}

struct Record {
    std::uint16_t type;
    std::string payload;
};

inline std::string Extension(const std::vector<Record>& records)
{
    std::string body;
    for (const Record& record : records) {
        Append(body, record.type, 2);
        Append(body, 0, 1);
        Append(body, record.payload.size(), 4);
        body += record.payload;
    }
    std::string extension("QPX\x1a", 4);
    Append(extension, 1, 2);
    Append(extension, body.size(), 4);
    extension += body;
    Append(extension,
           crc32(0, reinterpret_cast<const Bytef*>(extension.data()),
                 static_cast<uInt>(extension.size())),
           4);
    return extension;
}

// The bits (rwx only) and modification time of what is at path, links followed unless
// asked not to.
inline std::string AttributesOf(const std::string& path, bool followLink = true)
{
#ifdef _WIN32
    // No links to keep apart there; the path is UTF-8, which the wide call takes.
    (void)followLink;
    struct _stat64 info {};
    const int looked = _wstat64(std::filesystem::u8path(path).c_str(), &info);
#else
    struct stat info {};
    const int looked = followLink ? stat(path.c_str(), &info) : lstat(path.c_str(), &info);
#endif
    if (looked != 0)
        return std::string("stat failed: ") + path;
    std::string bytes;
    Append(bytes, info.st_mode & 0777, 2);
    Append(bytes, static_cast<std::uint64_t>(static_cast<std::int64_t>(info.st_mtime)), 8);
    return bytes;
}

inline Record RelativePaths()
{
    return {1, std::string()};
}

inline Record Folder(const std::string& path, const std::string& storedPath)
{
    return {2, AttributesOf(path) + storedPath};
}

inline Record EntryAttributes(const std::vector<std::string>& paths)
{
    std::string payload;
    Append(payload, 0, 4);
    for (const std::string& path : paths)
        payload += AttributesOf(path);
    return {3, payload};
}

inline Record Link(const std::string& storedPath, const std::string& target)
{
    std::string payload;
    Append(payload, storedPath.size(), 4);
    return {4, payload + storedPath + target};
}

}  // namespace hand
