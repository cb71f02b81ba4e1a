// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// Chunks sealed so that none can be dropped, reordered, truncated or moved unnoticed: the
// nonce is the block's number and the chunk's, the associated data the archive's context
// (its salt, or the index record's fields), the block's number, the chunk's and whether
// it is the last. Keys differ per archive (its salt) and per purpose (blocks, index), and
// the writer never gives two blocks one number (a block dropped after some of its chunks
// were sealed keeps its number), so no nonce repeats under one key.
//
//   nonce (12 bytes): block (u64 LE) | chunk (u32 LE)
//   associated data:  context | block (u64 LE) | chunk (u64 LE) | last (u8: 0 or 1)
namespace seal {

class ChunkLog;

// At most this many chunks in one block (the nonce's chunk field).
constexpr std::uint64_t MostChunks = std::uint64_t{1} << 32;

struct ChunkBinding {
    const unsigned char* key = nullptr;  // KeySize bytes
    std::string context;
    std::uint64_t block = 0;
    ChunkLog* log = nullptr;  // tests only: notes every chunk sealed under this binding
};

// Seals length (at most ChunkSize) bytes of chunk number chunk into out (length + TagSize).
void SealChunk(const ChunkBinding& binding, std::uint64_t chunk, bool last,
               const unsigned char* plain, std::size_t length, unsigned char* out);
// Opens a sealed chunk into out (sealedLength - TagSize bytes); false when it fails.
bool OpenChunk(const ChunkBinding& binding, std::uint64_t chunk, bool last,
               const unsigned char* sealed, std::size_t sealedLength, unsigned char* out);

// A whole stream sealed as chunks, and opened back; nothing when any chunk fails or the
// length is none a stream seals to.
std::string SealStream(const ChunkBinding& binding, const std::string& stream);
std::optional<std::string> OpenStream(const ChunkBinding& binding, const std::string& sealed);

}  // namespace seal
