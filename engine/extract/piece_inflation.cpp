// SPDX-License-Identifier: MIT
#include "engine/extract/piece_inflation.h"

#include <zlib.h>

#include "engine/extract/inflate_stream.h"

namespace {

constexpr std::size_t TrailerSize = 4;
// inflate's data_type right after a deflate block's end, on a byte boundary, in a block
// that is not the stream's last: no unused bits, not in the last block, 128 for the end.
constexpr int AtBlockEnd = 128;

std::uint32_t BigEndianWord(const unsigned char* bytes)
{
    return static_cast<std::uint32_t>(bytes[0]) << 24 | static_cast<std::uint32_t>(bytes[1]) << 16 |
           static_cast<std::uint32_t>(bytes[2]) << 8 | static_cast<std::uint32_t>(bytes[3]);
}

}  // namespace

bool InflatePiece(const unsigned char* in, std::size_t length, PieceRole role,
                  unsigned char* out, std::size_t expected, InflatedPiece& piece)
{
    std::size_t deflated = length;
    if (role == PieceRole::Last) {
        if (length < TrailerSize)
            return false;
        deflated = length - TrailerSize;
        piece.trailer = BigEndianWord(in + deflated);
    }
    InflateStream inflater(role == PieceRole::First ? InflateStream::Wrapped : InflateStream::Raw);
    if (!inflater.ready)
        return false;
    z_stream& stream = inflater.stream;
    stream.next_in = const_cast<unsigned char*>(in);
    stream.avail_in = static_cast<uInt>(deflated);
    stream.next_out = out;
    stream.avail_out = static_cast<uInt>(expected);
    // All the input and exactly the room expected: one call goes as far as the piece can.
    const int status = inflate(&stream, Z_NO_FLUSH);
    if (stream.avail_in != 0 || stream.avail_out != 0)
        return false;
    const bool ended = role == PieceRole::Last
                           ? status == Z_STREAM_END
                           : (status == Z_OK || status == Z_BUF_ERROR) &&
                                 stream.data_type == AtBlockEnd;
    if (!ended)
        return false;
    piece.adler = static_cast<std::uint32_t>(
        adler32(adler32(0, nullptr, 0), out, static_cast<uInt>(expected)));
    return true;
}
