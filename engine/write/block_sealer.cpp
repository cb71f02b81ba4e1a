// SPDX-License-Identifier: MIT
#include "engine/write/block_sealer.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/seal/chunk_seal.h"
#include "engine/work/spread_parts.h"

namespace {

// A piece that holds at least this many whole chunks beyond the pending ones has them
// sealed on up to SealingLanes threads at once: the writer's calling thread would otherwise
// seal every chunk of the run alone.
constexpr std::size_t SpreadChunks = 8;
constexpr std::size_t SealingLanes = 4;

}  // namespace

BlockSealer::BlockSealer(const ArchiveSealing& sealing, ArchiveOutput& output)
    : sealing(sealing), output(output),
      pending(new (std::nothrow) unsigned char[seal::ChunkSize]),
      sealed(new (std::nothrow) unsigned char[seal::SealedChunkSize]),
      context(reinterpret_cast<const char*>(sealing.salt.bytes), sizeof sealing.salt.bytes)
{
}

void BlockSealer::Start(std::uint64_t number)
{
    entry = number;
    chunk = 0;
    pendingLength = 0;
}

bool BlockSealer::SealPending(bool last)
{
    const seal::ChunkBinding binding{sealing.key.BlockKey(), context, entry};
    seal::SealChunk(binding, chunk, last, pending.get(), pendingLength, sealed.get());
    ++chunk;
    const std::size_t length = pendingLength + seal::TagSize;
    pendingLength = 0;
    return output.Write(sealed.get(), length);
}

bool BlockSealer::SealWhole(const unsigned char* bytes, std::size_t chunks)
{
    // Kept from piece to piece: a fresh buffer of a piece's size would cost its pages anew.
    if (wholeCapacity < chunks) {
        whole.reset(new (std::nothrow) unsigned char[chunks * seal::SealedChunkSize]);
        wholeCapacity = whole ? chunks : 0;
        if (!whole)
            return false;
    }
    unsigned char* out = whole.get();
    const seal::ChunkBinding binding{sealing.key.BlockKey(), context, entry};
    SpreadParts(chunks, SealingLanes, [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i)
            seal::SealChunk(binding, chunk + i, false, bytes + i * seal::ChunkSize,
                            seal::ChunkSize, out + i * seal::SealedChunkSize);
        return true;
    });
    chunk += chunks;
    return output.Write(out, chunks * seal::SealedChunkSize);
}

bool BlockSealer::Add(const unsigned char* bytes, std::size_t length)
{
    while (length > 0) {
        if (pendingLength == seal::ChunkSize && !SealPending(false))
            return false;
        // Whole chunks with a byte after them, so that none of them is the last.
        const std::size_t whole = pendingLength == 0 ? (length - 1) / seal::ChunkSize : 0;
        if (whole >= SpreadChunks) {
            if (!SealWhole(bytes, whole))
                return false;
            bytes += whole * seal::ChunkSize;
            length -= whole * seal::ChunkSize;
            continue;
        }
        const std::size_t piece = std::min(length, seal::ChunkSize - pendingLength);
        std::memcpy(pending.get() + pendingLength, bytes, piece);
        pendingLength += piece;
        bytes += piece;
        length -= piece;
    }
    return true;
}

bool BlockSealer::Finish()
{
    return SealPending(true);
}
