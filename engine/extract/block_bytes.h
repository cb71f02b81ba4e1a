// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/seal/chunk_seal.h"

class InputFile;

// The compressed bytes of one block, for any range [offset, offset + length) of its
// compressed stream: as they lie in the image for a plain block, opened chunk by chunk for
// a sealed one. Every reader of a block's bytes goes through one of these. An object is
// used by one thread at a time; several over one image may run at once.
class BlockBytes {
public:
    virtual ~BlockBytes() = default;
    // The compressed stream's length.
    virtual std::int64_t Length() const = 0;
    // False when the range lies outside the stream, the image cannot give it, or a chunk
    // that covers it fails its check.
    virtual bool Read(std::int64_t offset, unsigned char* out, std::size_t length) = 0;
};

// A plain block of length bytes at start in the image.
class PlainBlockBytes final : public BlockBytes {
public:
    PlainBlockBytes(const InputFile& image, std::int64_t start, std::int64_t length)
        : image(image), start(start), length(length)
    {
    }
    std::int64_t Length() const override { return length; }
    bool Read(std::int64_t offset, unsigned char* out, std::size_t count) override;

private:
    const InputFile& image;
    std::int64_t start;
    std::int64_t length;
};

// A stream held in memory (an opened sealed index).
class MemoryBlockBytes final : public BlockBytes {
public:
    explicit MemoryBlockBytes(const std::string& bytes) : bytes(bytes) {}
    std::int64_t Length() const override { return static_cast<std::int64_t>(bytes.size()); }
    bool Read(std::int64_t offset, unsigned char* out, std::size_t count) override;

private:
    const std::string& bytes;
};

// A sealed block of sealedLength bytes at start in the image, its chunks bound to binding.
// Each chunk is opened once while reads go forward; a read of many chunks opens them on a
// few threads at once (spread_parts.h).
class SealedBlockBytes final : public BlockBytes {
public:
    SealedBlockBytes(const InputFile& image, std::int64_t start, std::int64_t sealedLength,
                     seal::ChunkBinding binding);
    // False when sealedLength is no length a stream seals to, or memory ran out.
    bool Usable() const { return streamLength >= 0 && sealedChunk && openedChunk; }
    std::int64_t Length() const override { return streamLength; }
    bool Read(std::int64_t offset, unsigned char* out, std::size_t count) override;

private:
    bool Open(std::uint64_t chunk);
    // Opens chunks first, first + 1, ... (whole ones, not the last) straight into out.
    bool OpenWhole(std::uint64_t first, std::size_t chunks, unsigned char* out) const;

    const InputFile& image;
    std::int64_t start;
    std::int64_t sealedLength;
    seal::ChunkBinding binding;
    std::int64_t streamLength = -1;
    std::uint64_t chunkCount = 0;
    std::unique_ptr<unsigned char[]> sealedChunk;
    std::unique_ptr<unsigned char[]> openedChunk;
    std::uint64_t opened = 0;
    bool anyOpened = false;
};
