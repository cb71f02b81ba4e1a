// SPDX-License-Identifier: MIT
#include "engine/write/piece_deflate.h"

#include <zlib.h>

#include <new>

#include "engine/format/archive_format.h"

namespace {

// compress2's parameters: a 32 KiB window (raw here: the header and trailer are the
// block's own), memory level 8, the default strategy.
constexpr int RawWindowBits = -15;
constexpr int MemoryLevel = 8;

// The zlib header compress2 writes at level 4 (RFC 1950): deflate with a 32 KiB window,
// the level class of levels 2 to 5, no dictionary, check bits.
constexpr unsigned char BlockHeader[] = {0x78, 0x5E};
constexpr std::size_t BlockHeaderSize = sizeof BlockHeader;
// A sync flush may add an empty stored block, and a block header before it.
constexpr std::size_t FlushSlack = 16;

bool IsFirst(PiecePlace place)
{
    return place == PiecePlace::First || place == PiecePlace::Only;
}

bool IsLast(PiecePlace place)
{
    return place == PiecePlace::Last || place == PiecePlace::Only;
}

class RawDeflater {
public:
    RawDeflater()
    {
        ready = deflateInit2(&stream, format::CompressionLevel, Z_DEFLATED, RawWindowBits,
                             MemoryLevel, Z_DEFAULT_STRATEGY) == Z_OK;
    }
    ~RawDeflater()
    {
        if (ready)
            deflateEnd(&stream);
    }
    RawDeflater(const RawDeflater&) = delete;
    RawDeflater& operator=(const RawDeflater&) = delete;

    bool Ready() const { return ready; }
    z_stream& Stream() { return stream; }

private:
    z_stream stream{};
    bool ready = false;
};

}  // namespace

bool DeflatePiece(const unsigned char* data, std::size_t length, PiecePlace place,
                  DeflatedPiece& piece)
{
    RawDeflater deflater;
    if (!deflater.Ready())
        return false;
    z_stream& stream = deflater.Stream();

    const std::size_t header = IsFirst(place) ? BlockHeaderSize : 0;
    const std::size_t capacity = header + deflateBound(&stream, length) + FlushSlack;
    piece.bytes.reset(new (std::nothrow) unsigned char[capacity]);
    if (!piece.bytes)
        return false;
    for (std::size_t i = 0; i < header; ++i)
        piece.bytes[i] = BlockHeader[i];

    stream.next_in = const_cast<unsigned char*>(data);
    stream.avail_in = static_cast<uInt>(length);
    stream.next_out = piece.bytes.get() + header;
    stream.avail_out = static_cast<uInt>(capacity - header);
    // One call with all the input and room for all the output, as compress2 makes it.
    const int flush = IsLast(place) ? Z_FINISH : Z_SYNC_FLUSH;
    const int result = deflate(&stream, flush);
    const bool complete = flush == Z_FINISH ? result == Z_STREAM_END
                                            : result == Z_OK && stream.avail_out > 0;
    if (!complete || stream.avail_in != 0)
        return false;
    piece.length = capacity - stream.avail_out;
    piece.adler = static_cast<std::uint32_t>(adler32(adler32(0, nullptr, 0), data,
                                                     static_cast<uInt>(length)));
    return true;
}

std::uint32_t CombineAdler(std::uint32_t sofar, std::uint32_t piece, std::size_t pieceLength)
{
    return static_cast<std::uint32_t>(
        adler32_combine(sofar, piece, static_cast<z_off_t>(pieceLength)));
}

void StoreBlockTrailer(std::uint32_t adler, unsigned char* out)
{
    for (std::size_t i = 0; i < BlockTrailerSize; ++i)
        out[i] = static_cast<unsigned char>(adler >> (8 * (BlockTrailerSize - 1 - i)));
}
