// SPDX-License-Identifier: MIT
// A build tool: packs the window part for the program to carry, as window_part_image.cpp
// reads it (the length, 8 bytes little-endian, then the bytes compressed at zlib's level 9).
//   quillpack_window_part_pack SHARED_OBJECT PACKED
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SHARED_OBJECT PACKED\n", argc > 0 ? argv[0] : "pack");
        return 2;
    }
    std::ifstream input(argv[1], std::ios::binary);
    const std::vector<unsigned char> part((std::istreambuf_iterator<char>(input)),
                                          std::istreambuf_iterator<char>());
    if (!input.is_open() || input.bad() || part.empty()) {
        std::fprintf(stderr, "%s: cannot read\n", argv[1]);
        return 1;
    }
    uLongf packedSize = compressBound(static_cast<uLong>(part.size()));
    std::vector<unsigned char> packed(8 + packedSize);
    std::uint64_t length = part.size();
    for (int index = 0; index < 8; ++index)
        packed[static_cast<std::size_t>(index)] = static_cast<unsigned char>(length >> (8 * index));
    if (compress2(packed.data() + 8, &packedSize, part.data(), static_cast<uLong>(part.size()),
                  Z_BEST_COMPRESSION) != Z_OK) {
        std::fprintf(stderr, "%s: cannot compress\n", argv[1]);
        return 1;
    }
    std::ofstream output(argv[2], std::ios::binary | std::ios::trunc);
    output.write(reinterpret_cast<const char*>(packed.data()),
                 static_cast<std::streamsize>(8 + packedSize));
    output.close();
    if (!output) {
        std::fprintf(stderr, "%s: cannot write\n", argv[2]);
        return 1;
    }
    return 0;
}
