// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

// How an archive's blocks are compressed: zlib streams (docs/format.md §4: the plain layout
// and sealed schemes 1 and 2), or zstd frames (sealed scheme 3, §11.9): one frame for a file
// of up to a piece, one frame per piece for a longer one, the frames one after the other.
namespace format {

enum class BlockCodec { Zlib, Zstd };

// A zstd block holds at most 128 KiB and takes at least 4 bytes (its 3-byte header and one
// byte repeated), and a frame's header takes more than a block's: no stream of c bytes can
// give more than MaxZstdRatio * c bytes.
constexpr std::int64_t MaxZstdRatio = 32768;

// A frame may ask its reader to keep at most this much of what it gave (its window): every
// frame the writer makes is of a piece at most, and a larger window would let a hostile
// frame take a worker's memory.
constexpr int ZstdWindowLog = 20;

}  // namespace format
