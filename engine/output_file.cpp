/*
 * Writes a file through one std::ofstream whose error bits carry a failure from Write to Close,
 * since nothing clears them in between.
 */
#include "engine/output_file.h"

bool OutputFile::Open(const std::string& path)
{
    stream.open(path, std::ios::out | std::ios::binary | std::ios::trunc);
    return stream.is_open() && stream.good();
}

bool OutputFile::Write(const void* data, std::size_t length)
{
    stream.write(static_cast<const char*>(data), static_cast<std::streamsize>(length));
    return stream.good();
}

bool OutputFile::Close()
{
    if (!stream.is_open())
        return false;
    stream.flush();
    // Taken before close, so a failed flush counts too.
    const bool written = stream.good();
    stream.close();
    return written && !stream.fail();
}
