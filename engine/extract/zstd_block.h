// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "engine/extract/entry_inflation.h"

class BlockBytes;

// A zstd block (sealed scheme 3) holds only as the writer makes it: frame k of the file
// (k from 0) is a zstd frame, no skippable one, that gives exactly bytes k * PieceSize to
// (k + 1) * PieceSize of it (the last to its end; an empty file is one frame that gives
// nothing), and the last frame ends with the block's last byte. Whatever a frame's header
// says of its size is not believed: a frame that gives more or fewer bytes than its part,
// asks for a window beyond format::ZstdWindowLog, or a block cut inside a frame or with
// bytes after the last one is damaged.

// The buffers a worker lends the decoder (entry_inflation.cpp's scratch).
struct ZstdBuffers {
    unsigned char* in;
    std::size_t inCapacity;
    unsigned char* out;
    std::size_t outCapacity;
};

using ZstdSink = std::function<bool(const unsigned char*, std::size_t)>;

// Decodes the block that bytes give as InflateBytes inflates a zlib one: what comes out
// goes to output (when set) and is added to inflatedBytes as it comes; stopRequested is
// asked between reads.
InflateResult DecodeZstdBlock(BlockBytes& bytes, std::int64_t size, const ZstdSink& output,
                              const ZstdBuffers& buffers,
                              std::atomic<std::uint64_t>& inflatedBytes,
                              const std::function<bool()>& stopRequested);

// Decodes one piece of a block, frame k as the piece table cuts it, into out, which has
// room for expected bytes: true only when the length bytes at in are exactly one frame
// that gives exactly expected bytes.
bool DecodeZstdPiece(const unsigned char* in, std::size_t length, unsigned char* out,
                     std::size_t expected);
