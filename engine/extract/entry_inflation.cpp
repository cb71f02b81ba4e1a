// SPDX-License-Identifier: MIT
#include "engine/extract/entry_inflation.h"

#include <zlib.h>

#include <algorithm>
#include <memory>
#include <new>

#include "engine/platform/input_file.h"
#include "engine/platform/replacement_file.h"

namespace {

// Pieces are small enough that memory per worker stays bounded whatever the block, and
// large enough that reads and writes stay few. A small block gets buffers of its size.
constexpr std::int64_t CompressedPieceSize = 1 << 20;
constexpr std::int64_t InflatedPieceSize = 1 << 20;

std::unique_ptr<unsigned char[]> Buffer(std::int64_t length)
{
    return std::unique_ptr<unsigned char[]>(
        new (std::nothrow) unsigned char[static_cast<std::size_t>(length)]);
}

class InflateStream {
public:
    InflateStream() { ready = inflateInit(&stream) == Z_OK; }
    ~InflateStream()
    {
        if (ready)
            inflateEnd(&stream);
    }
    InflateStream(const InflateStream&) = delete;
    InflateStream& operator=(const InflateStream&) = delete;

    z_stream stream{};
    bool ready = false;
};

}  // namespace

InflateResult InflateBlock(const InputFile& image, const BlockPlace& block, ReplacementFile* output,
                           std::atomic<std::uint64_t>& inflatedBytes,
                           const std::function<bool()>& stopRequested)
{
    InflateResult result;
    const std::int64_t inCapacity = std::min(CompressedPieceSize, block.storedSize);
    const std::int64_t outCapacity = std::min(InflatedPieceSize, block.size);
    const std::unique_ptr<unsigned char[]> in = Buffer(inCapacity);
    const std::unique_ptr<unsigned char[]> out = Buffer(outCapacity);
    InflateStream inflater;
    if (!in || !out || !inflater.ready)
        return result;
    z_stream& stream = inflater.stream;

    std::int64_t nextRead = block.start;
    std::int64_t unread = block.storedSize;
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
            if (!image.ReadAt(nextRead, in.get(), static_cast<std::size_t>(piece)))
                return result;
            nextRead += piece;
            unread -= piece;
            stream.next_in = in.get();
            stream.avail_in = static_cast<uInt>(piece);
        }
        const std::int64_t room = std::min(outCapacity, block.size - result.inflated);
        stream.next_out = out.get();
        stream.avail_out = static_cast<uInt>(room);
        status = inflate(&stream, Z_NO_FLUSH);
        const std::int64_t got = room - static_cast<std::int64_t>(stream.avail_out);
        if (got > 0) {
            if (output && !output->Write(out.get(), static_cast<std::size_t>(got))) {
                result.outcome = InflateOutcome::WriteFailed;
                return result;
            }
            result.inflated += got;
            inflatedBytes.fetch_add(static_cast<std::uint64_t>(got), std::memory_order_relaxed);
        }
    }
    if (status == Z_STREAM_END)
        result.outcome = InflateOutcome::Inflated;
    return result;
}
