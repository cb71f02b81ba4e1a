#include <cstdint>
#include <fstream>
#include <limits>
#include <new>

#include "engine/archive_engine.h"

std::int16_t ArchiveEngine::ReadWholeFile(const std::string& path,
                                          std::unique_ptr<unsigned char[]>& buffer,
                                          std::uint32_t& size)
{
    std::ifstream in(path, std::ios::in | std::ios::binary);
    if (!in) {
        ShowMessage(path + " cannot be opened for reading.", MessageKind::Error);
        return -2;
    }
    buffer.reset();

    in.seekg(0, std::ios::end);
    const std::streamoff length = in.tellg();
    in.seekg(0, std::ios::beg);
    // A length that a 32-bit size cannot hold would be silently cut: refuse the file.
    if (!in || length < 0 || length > std::numeric_limits<std::uint32_t>::max())
        return -1;
    size = static_cast<std::uint32_t>(length);

    std::unique_ptr<unsigned char[]> data(new (std::nothrow) unsigned char[size]);
    if (!data)
        return -1;
    in.read(reinterpret_cast<char*>(data.get()), static_cast<std::streamsize>(size));
    // Nothing read (an empty file) and a short read both fail: unread bytes must never
    // pass for the file's content.
    if (in.gcount() == 0 || static_cast<std::uint32_t>(in.gcount()) != size)
        return -1;
    buffer = std::move(data);
    return 0;
}
