// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/format/block_codec.h"

class BlockBytes;
class InputFile;
class ReplacementFile;

// Where one block lies in the self image, and the size stored for its file.
struct BlockPlace {
    std::int64_t start = 0;
    std::int64_t storedSize = 0;  // compressed bytes
    std::int64_t size = 0;        // the stored uncompressed size
};

// Whether a block of storedSize bytes could inflate to size bytes: deflate turns no byte
// into more than 1032 (zstd none into more than format::MaxZstdRatio), so a larger size is
// a lie of the index. A bound beyond the 64-bit range holds any size.
bool CouldInflateTo(std::int64_t storedSize, std::int64_t size,
                    format::BlockCodec codec);

enum class InflateOutcome { Inflated, Damaged, WriteFailed, Stopped };

struct InflateResult {
    InflateOutcome outcome = InflateOutcome::Damaged;
    std::int64_t inflated = 0;  // bytes that came out of the stream
};

// What one thread reuses from one block to the next instead of making it again: the
// buffers of the compressed and the inflated pieces (grown to what a block needs, at
// most a piece each) and the zlib stream. One scratch serves one thread at a time.
class InflateScratch {
public:
    InflateScratch();
    ~InflateScratch();
    InflateScratch(const InflateScratch&) = delete;
    InflateScratch& operator=(const InflateScratch&) = delete;

    struct Parts;
    Parts& Held() { return *parts; }

private:
    std::unique_ptr<Parts> parts;
};

// Inflates the block in pieces (compressed bytes read by position, inflated into a
// bounded buffer of scratch) and appends what comes out to output, or drops it when
// output is null. The block holds only when its stream inflates to exactly the stored size,
// its Adler-32 holds and it ends with the block's last byte; a stream that ends short of
// the size, runs past it, or leaves bytes of the block after its end is Damaged (what came
// out before that has been written).
// Every inflated byte is added to inflatedBytes as it comes. stopRequested is asked
// between pieces. Safe to run on several threads at once over one image.
InflateResult InflateBlock(const InputFile& image, const BlockPlace& block, ReplacementFile* output,
                           InflateScratch& scratch, std::atomic<std::uint64_t>& inflatedBytes,
                           const std::function<bool()>& stopRequested);

// As InflateBlock, over a block's bytes as bytes gives them (plain or sealed), for a file
// of the stored size; a block of zstd frames is decoded as zstd_block.h says.
InflateResult InflateBytes(BlockBytes& bytes, std::int64_t size, format::BlockCodec codec,
                           ReplacementFile* output, InflateScratch& scratch,
                           std::atomic<std::uint64_t>& inflatedBytes,
                           const std::function<bool()>& stopRequested);

// Inflates an index (an index block, or a sealed index's opened stream) into memory, as
// InflateBlock accepts a block; false when it does not hold (block.size bytes, size for the
// second form), and as soon as its text has more lines than an archive may hold
// (format::IndexLineBound), before the rest is inflated.
bool InflateIndexInto(const InputFile& image, const BlockPlace& block, std::string& out);
bool InflateIndexInto(BlockBytes& bytes, std::int64_t size, std::string& out);
// Inflates the zlib stream that bytes start with (a padded sealed index's plaintext) into
// out, its lines counted as InflateIndexInto counts them; streamLength gets the length of
// the stream, after which bytes may go on. False when the stream does not end within
// bytes or its Adler-32 fails, gives more than most bytes, or has too many lines.
bool InflateIndexFront(const std::string& bytes, std::uint64_t most, std::string& out,
                       std::size_t& streamLength);
