// SPDX-License-Identifier: MIT
#include "engine/extract/entry_inflation.h"

#include <zlib.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <new>

#include "engine/extract/block_bytes.h"
#include "engine/extract/inflate_stream.h"
#include "engine/extract/zstd_block.h"
#include "engine/format/index_line_bound.h"
#include "engine/platform/input_file.h"
#include "engine/platform/replacement_file.h"

namespace {

// Deflate's densest code turns 2 bits (a 1-bit length code and a 1-bit distance code)
// into 258 bytes, 1032 bytes per input byte; the zlib header and trailer, and the slack,
// more than cover the block headers and the first literal. No block of c bytes can
// inflate to more than MaxInflateRatio * c + InflateSlack bytes.
constexpr std::int64_t MaxInflateRatio = 1032;
constexpr std::int64_t InflateSlack = 64;

// Pieces are small enough that memory per worker stays bounded whatever the block, and
// large enough that reads and writes stay few. A small block gets buffers of its size.
constexpr std::int64_t CompressedPieceSize = 1 << 20;
constexpr std::int64_t InflatedPieceSize = 1 << 20;

// A buffer of at least length bytes (and at least one), grown and never shrunk as
// blocks need; null when there is no memory for it.
unsigned char* Room(std::unique_ptr<unsigned char[]>& buffer, std::int64_t& capacity,
                    std::int64_t length)
{
    length = std::max<std::int64_t>(length, 1);
    if (length > capacity) {
        buffer.reset(new (std::nothrow) unsigned char[static_cast<std::size_t>(length)]);
        capacity = buffer ? length : 0;
    }
    return buffer.get();
}

}  // namespace

// A worker's inflater and buffers, kept from one block to the next.
struct InflateScratch::Parts {
    InflateStream inflater{InflateStream::Wrapped};
    std::unique_ptr<unsigned char[]> in;
    std::unique_ptr<unsigned char[]> out;
    std::int64_t inCapacity = 0;
    std::int64_t outCapacity = 0;
};

InflateScratch::InflateScratch() : parts(std::make_unique<Parts>()) {}
InflateScratch::~InflateScratch() = default;

namespace {

using Sink = std::function<bool(const unsigned char*, std::size_t)>;

InflateResult Inflate(BlockBytes& bytes, std::int64_t size, const Sink& output,
                      InflateScratch::Parts& scratch, std::atomic<std::uint64_t>& inflatedBytes,
                      const std::function<bool()>& stopRequested)
{
    InflateResult result;
    const std::int64_t inCapacity = std::min(CompressedPieceSize, bytes.Length());
    const std::int64_t outCapacity = std::min(InflatedPieceSize, size);
    if (inCapacity <= 0)
        return result;
    unsigned char* const in = Room(scratch.in, scratch.inCapacity, inCapacity);
    unsigned char* const out = Room(scratch.out, scratch.outCapacity, outCapacity);
    z_stream& stream = scratch.inflater.stream;
    if (!in || !out || !scratch.inflater.ready || inflateReset(&stream) != Z_OK)
        return result;
    // Whatever the last block left unread is not this one's.
    stream.avail_in = 0;

    std::int64_t nextRead = 0;
    std::int64_t unread = bytes.Length();
    // As in uncompress: go on while inflate makes progress, and succeed only on the end
    // of the stream. Input is refilled whenever it runs dry, so Z_BUF_ERROR means the
    // block ended inside the stream or the stored size is reached before its end.
    int status = Z_OK;
    while (status == Z_OK) {
        if (stopRequested()) {
            result.outcome = InflateOutcome::Stopped;
            return result;
        }
        if (stream.avail_in == 0 && unread > 0) {
            const std::int64_t piece = std::min(inCapacity, unread);
            if (!bytes.Read(nextRead, in, static_cast<std::size_t>(piece)))
                return result;
            nextRead += piece;
            unread -= piece;
            stream.next_in = in;
            stream.avail_in = static_cast<uInt>(piece);
        }
        const std::int64_t room = std::min(outCapacity, size - result.inflated);
        stream.next_out = out;
        stream.avail_out = static_cast<uInt>(room);
        status = inflate(&stream, Z_NO_FLUSH);
        const std::int64_t got = room - static_cast<std::int64_t>(stream.avail_out);
        if (got > 0) {
            if (output && !output(out, static_cast<std::size_t>(got))) {
                result.outcome = InflateOutcome::WriteFailed;
                return result;
            }
            result.inflated += got;
            inflatedBytes.fetch_add(static_cast<std::uint64_t>(got), std::memory_order_relaxed);
        }
    }
    // The entry is whole only when the stream gave exactly its stored size and ended with
    // the block's last byte: a shorter stream is lost data, and bytes after the end are no
    // part of any entry.
    if (status == Z_STREAM_END && result.inflated == size && stream.avail_in == 0 && unread == 0)
        result.outcome = InflateOutcome::Inflated;
    return result;
}

}  // namespace

bool CouldInflateTo(std::int64_t storedSize, std::int64_t size, format::BlockCodec codec)
{
    const std::int64_t ratio = codec == format::BlockCodec::Zstd ? format::MaxZstdRatio : MaxInflateRatio;
    const std::int64_t largestBoundedStore =
        (std::numeric_limits<std::int64_t>::max() - InflateSlack) / ratio;
    return storedSize > largestBoundedStore || size <= ratio * storedSize + InflateSlack;
}

namespace {

// A zstd block, decoded with the scratch's buffers.
InflateResult DecodeZstd(BlockBytes& bytes, std::int64_t size, const Sink& output,
                         InflateScratch::Parts& scratch, std::atomic<std::uint64_t>& inflatedBytes,
                         const std::function<bool()>& stopRequested)
{
    const std::int64_t inCapacity = std::min(CompressedPieceSize, bytes.Length());
    const std::int64_t outCapacity = std::min(InflatedPieceSize, std::max<std::int64_t>(size, 1));
    unsigned char* const in = Room(scratch.in, scratch.inCapacity, inCapacity);
    unsigned char* const out = Room(scratch.out, scratch.outCapacity, outCapacity);
    if (inCapacity <= 0 || !in || !out)
        return InflateResult();
    return DecodeZstdBlock(bytes, size, output,
                           {in, static_cast<std::size_t>(inCapacity), out,
                            static_cast<std::size_t>(outCapacity)},
                           inflatedBytes, stopRequested);
}

}  // namespace

InflateResult InflateBlock(const InputFile& image, const BlockPlace& block, ReplacementFile* output,
                           InflateScratch& scratch, std::atomic<std::uint64_t>& inflatedBytes,
                           const std::function<bool()>& stopRequested)
{
    PlainBlockBytes bytes(image, block.start, block.storedSize);
    return InflateBytes(bytes, block.size, format::BlockCodec::Zlib, output, scratch, inflatedBytes, stopRequested);
}

InflateResult InflateBytes(BlockBytes& bytes, std::int64_t size, format::BlockCodec codec,
                           ReplacementFile* output, InflateScratch& scratch,
                           std::atomic<std::uint64_t>& inflatedBytes,
                           const std::function<bool()>& stopRequested)
{
    Sink sink;
    if (output)
        sink = [output](const unsigned char* data, std::size_t length) {
            return output->Write(data, length);
        };
    if (codec == format::BlockCodec::Zstd)
        return DecodeZstd(bytes, size, sink, scratch.Held(), inflatedBytes, stopRequested);
    return Inflate(bytes, size, sink, scratch.Held(), inflatedBytes, stopRequested);
}

bool InflateIndexInto(const InputFile& image, const BlockPlace& block, std::string& out)
{
    PlainBlockBytes bytes(image, block.start, block.storedSize);
    return InflateIndexInto(bytes, block.size, out);
}

bool InflateIndexInto(BlockBytes& bytes, std::int64_t size, std::string& out)
{
    // Grown as the stream gives bytes, never sized by the stored figure alone, and its
    // lines counted as they come.
    out.clear();
    format::IndexLineBound lines;
    std::atomic<std::uint64_t> inflated{0};
    InflateScratch scratch;
    const InflateResult result = Inflate(
        bytes, size,
        [&out, &lines](const unsigned char* bytes, std::size_t length) {
            if (!lines.Take(bytes, length))
                return false;
            out.append(reinterpret_cast<const char*>(bytes), length);
            return true;
        },
        scratch.Held(), inflated, [] { return false; });
    return result.outcome == InflateOutcome::Inflated;
}

bool InflateIndexFront(const std::string& bytes, std::uint64_t most, std::string& out,
                       std::size_t& streamLength)
{
    out.clear();
    InflateStream inflater{InflateStream::Wrapped};
    z_stream& stream = inflater.stream;
    if (!inflater.ready || bytes.size() > std::numeric_limits<uInt>::max())
        return false;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    format::IndexLineBound lines;
    std::unique_ptr<unsigned char[]> piece(new (std::nothrow) unsigned char[InflatedPieceSize]);
    if (!piece)
        return false;
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = piece.get();
        stream.avail_out = static_cast<uInt>(InflatedPieceSize);
        status = inflate(&stream, Z_NO_FLUSH);
        const std::size_t got = static_cast<std::size_t>(InflatedPieceSize) - stream.avail_out;
        if (got > most - out.size() || !lines.Take(piece.get(), got))
            return false;
        out.append(reinterpret_cast<const char*>(piece.get()), got);
    }
    streamLength = bytes.size() - stream.avail_in;
    return status == Z_STREAM_END;
}
