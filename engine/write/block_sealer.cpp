// SPDX-License-Identifier: MIT
#include "engine/write/block_sealer.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/seal/chunk_seal.h"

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

bool BlockSealer::Add(const unsigned char* bytes, std::size_t length)
{
    while (length > 0) {
        if (pendingLength == seal::ChunkSize && !SealPending(false))
            return false;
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
