// SPDX-License-Identifier: MIT
#include "engine/seal/chunk_seal.h"

#include <algorithm>

#include "engine/seal/aead.h"
#include "engine/seal/chunk_log.h"
#include "engine/seal/sealing_scheme.h"

namespace seal {

namespace {

// Seals a stream chunk by chunk and opens it again, tying each chunk to its block, its place and
// whether it is the last. SealStream and OpenStream walk the chunks in order, and SealChunk and
// OpenChunk both build their nonce and associated data through FrameOf. A chunk therefore opens
// only under the same key, context, numbers and last mark it was sealed with. Numbers are stored
// lowest byte first, whatever the machine's own byte order.
void StoreLittle(std::uint64_t value, std::size_t bytes, unsigned char* out)
{
    for (std::size_t i = 0; i < bytes; ++i)
        out[i] = static_cast<unsigned char>(value >> (8 * i));
}

struct ChunkFrame {
    unsigned char nonce[NonceSize];
    std::string data;
};

// The nonce is 8 bytes of block and 4 of chunk: block 2, chunk 258 gives 02, seven zeros, then 02
// 01 00 00. Under one key, a pair of block and chunk must not seal two different texts. The last
// mark is not in the nonce, only in the associated data.
ChunkFrame FrameOf(const ChunkBinding& binding, std::uint64_t chunk, bool last)
{
    ChunkFrame frame;
    StoreLittle(binding.block, 8, frame.nonce);
    StoreLittle(chunk, 4, frame.nonce + 8);
    unsigned char tail[8 + 8 + 1];
    StoreLittle(binding.block, 8, tail);
    StoreLittle(chunk, 8, tail + 8);
    tail[16] = last ? 1 : 0;
    frame.data = binding.context;
    frame.data.append(reinterpret_cast<const char*>(tail), sizeof tail);
    return frame;
}

const unsigned char* Bytes(const std::string& text)
{
    return reinterpret_cast<const unsigned char*>(text.data());
}

}  // namespace

void SealChunk(const ChunkBinding& binding, std::uint64_t chunk, bool last,
               const unsigned char* plain, std::size_t length, unsigned char* out)
{
    const ChunkFrame frame = FrameOf(binding, chunk, last);
    if (binding.log)
        binding.log->Note(binding.block, chunk);
    AeadSeal(binding.key, frame.nonce, Bytes(frame.data), frame.data.size(), plain, length, out);
}

bool OpenChunk(const ChunkBinding& binding, std::uint64_t chunk, bool last,
               const unsigned char* sealed, std::size_t sealedLength, unsigned char* out)
{
    // The nonce keeps just the low four bytes of the number, so the range is checked before a
    // frame is built.
    if (chunk >= MostChunks)
        return false;
    const ChunkFrame frame = FrameOf(binding, chunk, last);
    return AeadOpen(binding.key, frame.nonce, Bytes(frame.data), frame.data.size(), sealed,
                    sealedLength, out);
}

std::string SealStream(const ChunkBinding& binding, const std::string& stream)
{
    std::string sealed(static_cast<std::size_t>(SealedLength(stream.size())), '\0');
    auto* out = reinterpret_cast<unsigned char*>(&sealed[0]);
    const std::uint64_t chunks = ChunkCount(stream.size());
    for (std::uint64_t chunk = 0; chunk < chunks; ++chunk) {
        const std::size_t offset = static_cast<std::size_t>(chunk * ChunkSize);
        // Only the final chunk may be shorter, which is why the fixed steps of ChunkSize and
        // SealedChunkSize find each chunk's place.
        const std::size_t length = std::min(ChunkSize, stream.size() - offset);
        SealChunk(binding, chunk, chunk + 1 == chunks, Bytes(stream) + offset, length,
                  out + chunk * SealedChunkSize);
    }
    return sealed;
}

std::optional<std::string> OpenStream(const ChunkBinding& binding, const std::string& sealed)
{
    const std::optional<std::uint64_t> length = StreamLength(sealed.size());
    if (!length)
        return std::nullopt;
    std::string stream(static_cast<std::size_t>(*length), '\0');
    auto* out = reinterpret_cast<unsigned char*>(&stream[0]);
    const std::uint64_t chunks = ChunkCount(*length);
    for (std::uint64_t chunk = 0; chunk < chunks; ++chunk) {
        const std::size_t offset = static_cast<std::size_t>(chunk * SealedChunkSize);
        const std::size_t piece = std::min(SealedChunkSize, sealed.size() - offset);
        // If whole chunks are cut off the end, the new final chunk is opened as last though it was
        // sealed as not last, and fails. One failure drops the whole stream, so no partly opened
        // text reaches the caller.
        if (!OpenChunk(binding, chunk, chunk + 1 == chunks, Bytes(sealed) + offset, piece,
                       out + chunk * ChunkSize))
            return std::nullopt;
    }
    return stream;
}

}  // namespace seal
