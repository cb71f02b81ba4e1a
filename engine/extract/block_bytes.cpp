// SPDX-License-Identifier: MIT
#include "engine/extract/block_bytes.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/platform/input_file.h"
#include "engine/seal/sealing_scheme.h"
#include "engine/work/spread_parts.h"

namespace {

// A read of at least this many whole chunks opens them on up to OpeningLanes threads: the
// chunks of one large entry would otherwise be opened one after the other on one worker.
constexpr std::size_t SpreadChunks = 8;
constexpr std::size_t OpeningLanes = 4;

bool Inside(std::int64_t offset, std::size_t count, std::int64_t length)
{
    // Comparing count with what is left after offset avoids the sum offset + count, which could
    // overflow. The offset tests come first, so the difference cast to unsigned is never negative.
    // An empty range right at the end passes: with length 100, offset 100 takes count 0, and
    // offset 90 takes 10 but not 11.
    return offset >= 0 && offset <= length &&
           count <= static_cast<std::uint64_t>(length - offset);
}

}  // namespace

bool PlainBlockBytes::Read(std::int64_t offset, unsigned char* out, std::size_t count)
{
    // The range is held to the block before start is added, since the image goes on past the block
    // and a longer read could return a neighbour's bytes.
    return Inside(offset, count, length) && image.ReadAt(start + offset, out, count);
}

bool MemoryBlockBytes::Read(std::int64_t offset, unsigned char* out, std::size_t count)
{
    if (!Inside(offset, count, Length()))
        return false;
    std::memcpy(out, bytes.data() + offset, count);
    return true;
}

SealedBlockBytes::SealedBlockBytes(const InputFile& image, std::int64_t start,
                                   std::int64_t sealedLength, seal::ChunkBinding binding)
    : image(image), start(start), sealedLength(sealedLength), binding(std::move(binding))
{
    // A length of zero or less never reaches the cast, which would turn a negative one into a huge
    // unsigned number. On the early return below, streamLength keeps its -1, so Usable() is false
    // and Read refuses.
    const std::optional<std::uint64_t> stream =
        sealedLength > 0 ? seal::StreamLength(static_cast<std::uint64_t>(sealedLength))
                         : std::nullopt;
    if (!stream || seal::ChunkCount(*stream) > seal::MostChunks)
        return;
    streamLength = static_cast<std::int64_t>(*stream);
    chunkCount = seal::ChunkCount(*stream);
    // A block of less than a chunk (most files of a tree) needs buffers of its size only.
    sealedChunk.reset(new (std::nothrow) unsigned char[static_cast<std::size_t>(
        std::min<std::int64_t>(seal::SealedChunkSize, sealedLength))]);
    openedChunk.reset(new (std::nothrow) unsigned char[static_cast<std::size_t>(
        std::max<std::int64_t>(1, std::min<std::int64_t>(seal::ChunkSize, streamLength)))]);
}

bool SealedBlockBytes::Open(std::uint64_t chunk)
{
    if (anyOpened && opened == chunk)
        return true;
    // Cleared before the buffers are overwritten: if the read or the check fails, a later call for
    // the previously opened chunk must not take the overwritten buffer for its contents.
    anyOpened = false;
    const std::int64_t at = static_cast<std::int64_t>(chunk * seal::SealedChunkSize);
    const std::size_t length =
        static_cast<std::size_t>(std::min<std::int64_t>(seal::SealedChunkSize, sealedLength - at));
    if (!image.ReadAt(start + at, sealedChunk.get(), length) ||
        !seal::OpenChunk(binding, chunk, chunk + 1 == chunkCount, sealedChunk.get(), length,
                         openedChunk.get()))
        return false;
    opened = chunk;
    anyOpened = true;
    return true;
}

bool SealedBlockBytes::OpenWhole(std::uint64_t first, std::size_t chunks, unsigned char* out) const
{
    // Each part allocates its own sealed buffer, because the member sealedChunk would be shared
    // between threads. Chunk first + i goes to out + i * ChunkSize, so parts write to separate
    // ranges and may finish in any order. After a failure, out may be partly filled.
    return SpreadParts(chunks, OpeningLanes, [&](std::size_t begin, std::size_t end) {
        const std::unique_ptr<unsigned char[]> sealed(new (std::nothrow)
                                                          unsigned char[seal::SealedChunkSize]);
        if (!sealed)
            return false;
        for (std::size_t i = begin; i < end; ++i) {
            const std::uint64_t chunk = first + i;
            if (!image.ReadAt(start + static_cast<std::int64_t>(chunk * seal::SealedChunkSize),
                              sealed.get(), seal::SealedChunkSize) ||
                !seal::OpenChunk(binding, chunk, chunk + 1 == chunkCount, sealed.get(),
                                 seal::SealedChunkSize, out + i * seal::ChunkSize))
                return false;
        }
        return true;
    });
}

bool SealedBlockBytes::Read(std::int64_t offset, unsigned char* out, std::size_t count)
{
    if (!Usable() || !Inside(offset, count, streamLength))
        return false;
    while (count > 0) {
        // From here offset lies inside the stream, because count is above zero and the range was
        // checked, so chunk is at most chunkCount - 1 and the subtractions below cannot wrap.
        const std::uint64_t chunk = static_cast<std::uint64_t>(offset) / seal::ChunkSize;
        const std::size_t within = static_cast<std::size_t>(offset % seal::ChunkSize);
        const std::size_t chunkLength = static_cast<std::size_t>(std::min<std::int64_t>(
            seal::ChunkSize, streamLength - static_cast<std::int64_t>(chunk * seal::ChunkSize)));
        // Whole chunks, none of them the block's last (which may be short), opened at once.
        const std::size_t whole =
            within == 0 ? static_cast<std::size_t>(std::min<std::uint64_t>(
                              count / seal::ChunkSize, chunkCount - 1 - chunk))
                        : 0;
        // With 11 chunks and a read of the entire stream, whole is 10: chunks 0 to 9 are opened
        // together and the last goes through Open on the next round. A run of 7 stays on this
        // thread, one chunk per round.
        if (whole >= SpreadChunks) {
            if (!OpenWhole(chunk, whole, out))
                return false;
            const std::size_t length = whole * seal::ChunkSize;
            out += length;
            offset += static_cast<std::int64_t>(length);
            count -= length;
            continue;
        }
        // Stops at the chunk's end or the request's, whichever is nearer. A read that begins
        // inside a chunk thus reaches a chunk boundary after one round, and only from there can
        // whole chunks be spread.
        const std::size_t piece = std::min(count, chunkLength - within);
        if (!Open(chunk))
            return false;
        std::memcpy(out, openedChunk.get() + within, piece);
        out += piece;
        offset += static_cast<std::int64_t>(piece);
        count -= piece;
    }
    return true;
}
