// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

// The sealed archive's scheme: a key from the password by Argon2id (libsodium's, one lane,
// no secret), a fresh random salt per archive, and every block's compressed stream cut into
// chunks of ChunkSize bytes (the last one shorter), each sealed with ChaCha20-Poly1305
// (IETF) under a subkey of that key. A sealed block is its chunks one after the other,
// each followed by its tag, so chunk k of a block starts at k * (ChunkSize + TagSize): no
// table is needed to find it.
namespace seal {

constexpr std::size_t SaltSize = 16;
constexpr std::size_t KeySize = 32;
constexpr std::size_t TagSize = 16;
constexpr std::size_t ChunkSize = 64 * 1024;
constexpr std::size_t SealedChunkSize = ChunkSize + TagSize;

// The schemes, as the sealed index's record names them, so that a later one can be told
// apart. Both seal as above; the padded one also hides the index's exact sizes: its opened
// stream is followed by zero bytes up to format::Padme of its length, and the record gives
// only Padmé of the opened index's size. The third seals and pads as the second, and its
// blocks are zstd frames instead of zlib streams; its record has a type of its own
// (format::RecordType::SealedZstdIndex), so that a reader that knows only the zlib schemes
// says it needs a newer version. This version writes the third where it has zstd, else
// the second.
constexpr std::uint8_t SchemeArgon2idChaCha20Poly1305 = 1;
constexpr std::uint8_t SchemeArgon2idChaCha20Poly1305Padded = 2;
constexpr std::uint8_t SchemeArgon2idChaCha20Poly1305PaddedZstd = 3;

struct KdfParameters {
    std::uint32_t passes = 0;
    std::uint64_t memoryBytes = 0;
};

// What the writer asks for: 3 passes over 64 MiB.
constexpr KdfParameters WriterKdf{3, std::uint64_t{64} << 20};

// What a reader accepts of an archive's key derivation, which it must use before anything
// of the archive can be authenticated. A costlier one than four times the writer's
// (memory times passes), or one over more memory than MostMemoryBytes, would let a
// tampered archive take the reader's memory and time; a weaker one than LeastPasses over
// LeastMemoryBytes is none this version writes, and would make a guess of the password
// cheap.
constexpr std::uint64_t MostMemoryBytes = std::uint64_t{256} << 20;
constexpr std::uint64_t MostPassBytes = 4 * WriterKdf.passes * WriterKdf.memoryBytes;
constexpr std::uint32_t LeastPasses = 2;
constexpr std::uint64_t LeastMemoryBytes = std::uint64_t{19} << 20;

enum class KdfVerdict { Acceptable, TooCostly, TooWeak };
KdfVerdict Judge(const KdfParameters& parameters);
bool Acceptable(const KdfParameters& parameters);

// A block's sealed length for a stream of streamLength bytes (at least one chunk).
std::uint64_t SealedLength(std::uint64_t streamLength);
// The stream's length for a sealed length; nothing when no stream seals to it.
std::optional<std::uint64_t> StreamLength(std::uint64_t sealedLength);
// Chunks of a stream of streamLength bytes.
std::uint64_t ChunkCount(std::uint64_t streamLength);

}  // namespace seal
