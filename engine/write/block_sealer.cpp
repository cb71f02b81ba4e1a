// SPDX-License-Identifier: MIT
#include "engine/write/block_sealer.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "engine/seal/chunk_seal.h"

namespace {

// Whole chunks worth handing to a worker: fewer are sealed here at once.
constexpr std::size_t QueuedChunks = 2;

}  // namespace

// A failed allocation leaves a null buffer instead of throwing, so Ready must be checked before
// anything is added. The context takes the salt with its length, so zero bytes in it don't cut it
// short.
BlockSealer::BlockSealer(const ArchiveSealing& sealing, SealedOutput& output)
    : sealing(sealing), output(output),
      pending(new (std::nothrow) unsigned char[seal::ChunkSize]),
      sealed(new (std::nothrow) unsigned char[seal::SealedChunkSize]),
      context(reinterpret_cast<const char*>(sealing.salt.bytes), sizeof sealing.salt.bytes)
{
}

void BlockSealer::Start(std::uint64_t number)
{
    block = number;
    chunk = 0;
    pendingLength = 0;
}

seal::ChunkBinding BlockSealer::Binding() const
{
    return {sealing.key.BlockKey(), context, block, sealing.log};
}

// Pending may be empty, as for a block that got no bytes; the output is then just the tag.
bool BlockSealer::SealPending(bool last)
{
    seal::SealChunk(Binding(), chunk, last, pending.get(), pendingLength, sealed.get());
    ++chunk;
    const std::size_t length = pendingLength + seal::TagSize;
    pendingLength = 0;
    return output.Write(sealed.get(), length);
}

bool BlockSealer::Add(const unsigned char* bytes, std::size_t length,
                      std::unique_ptr<unsigned char[]> owner)
{
    while (length > 0) {
        // A full chunk waits here until another byte comes, since until then it could be the last.
        if (pendingLength == seal::ChunkSize && !SealPending(false))
            return false;
        // Whole chunks with a byte after them, so that none of them is the last.
        const std::size_t whole = pendingLength == 0 ? (length - 1) / seal::ChunkSize : 0;
        // Three chunks' worth of input with nothing pending gives whole = 2: those are queued, and
        // the third is copied to pending. While a chunk is partly filled whole is 0, so it is
        // topped up and sealed first.
        if (owner && whole >= QueuedChunks) {
            if (!output.QueueChunks(std::move(owner), bytes, whole, Binding(), chunk))
                return false;
            // Queued chunks use up their numbers now, so the next one sealed here follows on.
            chunk += whole;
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

// After any Add of at least one byte pending is not empty, so this seals real data as the last
// chunk.
bool BlockSealer::Finish()
{
    return SealPending(true);
}
