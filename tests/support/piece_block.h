// SPDX-License-Identifier: MIT
#pragma once

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/hand_extension.h"

// A large file's block and its piece table made here with zlib, independently of the
// writer.
namespace hand {

constexpr std::size_t PieceSize = 1 << 20;
constexpr std::size_t Window = 32 * 1024;

// A block made with zlib here, as a writer makes it: each piece of PieceSize bytes
// deflated raw at compress2's parameters (level 4, 32 KiB window, memory level 8) and
// ended with a sync flush, the last with the end of the stream; the zlib header first,
// the Adler-32 of the whole last. Primed: each piece with the 32 KiB before it as its
// dictionary, as the writer made pieces before they were independent. lengths: each
// piece's part of the block, the first with the header, the last with the Adler-32.
struct HandBlock {
    std::string bytes;
    std::vector<std::uint32_t> lengths;
};

inline HandBlock DeflateInPieces(const std::string& content, bool primed)
{
    HandBlock block;
    block.bytes = "\x78\x5e";
    for (std::size_t offset = 0; offset < content.size(); offset += PieceSize) {
        const std::size_t length = std::min(PieceSize, content.size() - offset);
        const bool last = offset + length == content.size();
        z_stream stream{};
        deflateInit2(&stream, 4, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
        if (primed && offset > 0) {
            const std::size_t dictionary = std::min(Window, offset);
            deflateSetDictionary(
                &stream, reinterpret_cast<const Bytef*>(content.data() + offset - dictionary),
                static_cast<uInt>(dictionary));
        }
        std::string out(deflateBound(&stream, length) + 16, '\0');
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(content.data() + offset));
        stream.avail_in = static_cast<uInt>(length);
        stream.next_out = reinterpret_cast<Bytef*>(out.data());
        stream.avail_out = static_cast<uInt>(out.size());
        deflate(&stream, last ? Z_FINISH : Z_SYNC_FLUSH);
        out.resize(out.size() - stream.avail_out);
        deflateEnd(&stream);
        block.lengths.push_back(static_cast<std::uint32_t>(out.size() + (offset == 0 ? 2 : 0)));
        block.bytes += out;
    }
    const uLong adler = adler32(adler32(0, nullptr, 0),
                                reinterpret_cast<const Bytef*>(content.data()),
                                static_cast<uInt>(content.size()));
    for (int shift = 24; shift >= 0; shift -= 8)
        block.bytes += static_cast<char>((adler >> shift) & 0xff);
    block.lengths.back() += 4;
    return block;
}

// A number as the piece table stores it: seven bits a byte, least significant first.
inline void AppendCompact(std::string& out, std::uint64_t value)
{
    for (; value >= 0x80; value >>= 7)
        out += static_cast<char>((value & 0x7f) | 0x80);
    out += static_cast<char>(value);
}

// Record 6: entry, piece count, each length.
inline Record PieceTable(std::uint32_t entry, const std::vector<std::uint32_t>& lengths)
{
    std::string payload;
    AppendCompact(payload, entry);
    AppendCompact(payload, lengths.size());
    for (const std::uint32_t length : lengths)
        AppendCompact(payload, length);
    return {6, payload};
}

}  // namespace hand
