// SPDX-License-Identifier: MIT
#include "program/window_part_image.h"

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <new>

// The packed part: its length, 8 bytes little-endian, then one zlib stream of its bytes.
// The build puts it in the read-only data; the path comes from the build.
asm(".section .rodata\n"
    ".balign 16\n"
    "quillpack_packed_window_part:\n"
    ".incbin \"" QUILLPACK_PACKED_WINDOW_PART "\"\n"
    "quillpack_packed_window_part_end:\n"
    ".previous\n");
extern "C" const unsigned char quillpack_packed_window_part[];
extern "C" const unsigned char quillpack_packed_window_part_end[];

std::vector<unsigned char> WindowPartImage()
{
    constexpr std::size_t lengthBytes = 8;
    const unsigned char* packed = quillpack_packed_window_part;
    const std::size_t packedSize =
        static_cast<std::size_t>(quillpack_packed_window_part_end - quillpack_packed_window_part);
    if (packedSize < lengthBytes)
        return {};
    std::uint64_t length = 0;
    for (std::size_t index = lengthBytes; index-- > 0;)
        length = (length << 8) | packed[index];
    std::vector<unsigned char> image;
    try {
        image.resize(length);
    } catch (const std::bad_alloc&) {
        return {};
    }
    uLongf inflated = static_cast<uLongf>(length);
    const int result = uncompress(image.data(), &inflated, packed + lengthBytes,
                                  static_cast<uLong>(packedSize - lengthBytes));
    if (result != Z_OK || inflated != length)
        return {};
    return image;
}
