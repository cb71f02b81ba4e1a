// SPDX-License-Identifier: MIT
#include "engine/extract/zstd_block.h"

#include <zstd.h>

#include <algorithm>

#include "engine/extract/block_bytes.h"
#include "engine/format/archive_format.h"
#include "engine/format/block_codec.h"
#include "engine/work/kept_contexts.h"

namespace {

constexpr unsigned char FrameMagic[] = {0x28, 0xB5, 0x2F, 0xFD};
constexpr std::size_t FrameMagicLength = sizeof FrameMagic;

// A decoder whose window is held to what the writer uses.
ZSTD_DCtx* MakeDecoder()
{
    ZSTD_DCtx* made = ZSTD_createDCtx();
    if (made && ZSTD_isError(ZSTD_DCtx_setParameter(made, ZSTD_d_windowLogMax, format::ZstdWindowLog))) {
        ZSTD_freeDCtx(made);
        made = nullptr;
    }
    return made;
}
void FreeDecoder(ZSTD_DCtx* decoder) { ZSTD_freeDCtx(decoder); }

// Decoders kept from one block to the next.
work::KeptContexts<ZSTD_DCtx, MakeDecoder, FreeDecoder> decoders;

bool IsFrameStart(const unsigned char* bytes)
{
    return std::equal(FrameMagic, FrameMagic + FrameMagicLength, bytes);
}

// What frame number frame of a file of size bytes must give.
std::int64_t PartOf(std::int64_t size, std::int64_t frame)
{
    const std::int64_t piece = static_cast<std::int64_t>(format::PieceSize);
    return std::min(piece, size - frame * piece);
}

}  // namespace

InflateResult DecodeZstdBlock(BlockBytes& bytes, std::int64_t size, const ZstdSink& output,
                              const ZstdBuffers& buffers,
                              std::atomic<std::uint64_t>& inflatedBytes,
                              const std::function<bool()>& stopRequested)
{
    InflateResult result;
    const decltype(decoders)::Lease lease(decoders);
    ZSTD_DCtx* const decoder = lease.context();
    const std::int64_t length = bytes.Length();
    if (!decoder || length <= 0 || ZSTD_isError(ZSTD_DCtx_reset(decoder, ZSTD_reset_session_only)))
        return result;
    const std::int64_t piece = static_cast<std::int64_t>(format::PieceSize);
    const std::int64_t frames = size == 0 ? 1 : size / piece + (size % piece != 0);

    ZSTD_inBuffer input{buffers.in, 0, 0};
    std::int64_t nextRead = 0;
    std::int64_t frame = 0;
    std::int64_t frameGave = 0;
    bool atFrameStart = true;
    for (;;) {
        if (stopRequested()) {
            result.outcome = InflateOutcome::Stopped;
            return result;
        }
        if (input.pos == input.size && nextRead < length) {
            const std::size_t count = static_cast<std::size_t>(
                std::min<std::int64_t>(static_cast<std::int64_t>(buffers.inCapacity), length - nextRead));
            if (!bytes.Read(nextRead, buffers.in, count))
                return result;
            nextRead += static_cast<std::int64_t>(count);
            input = {buffers.in, count, 0};
        }
        if (atFrameStart) {
            // A frame begins here: a zstd frame, and one the file still has.
            const std::size_t held = input.size - input.pos;
            const std::int64_t at = nextRead - static_cast<std::int64_t>(held);
            unsigned char magic[FrameMagicLength];
            if (frame == frames || length - at < static_cast<std::int64_t>(FrameMagicLength))
                return result;
            if (held >= FrameMagicLength)
                std::copy(buffers.in + input.pos, buffers.in + input.pos + FrameMagicLength, magic);
            else if (!bytes.Read(at, magic, sizeof magic))
                return result;
            if (!IsFrameStart(magic))
                return result;
            atFrameStart = false;
        }
        ZSTD_outBuffer out{buffers.out, buffers.outCapacity, 0};
        const std::size_t status = ZSTD_decompressStream(decoder, &out, &input);
        if (ZSTD_isError(status))
            return result;
        const std::int64_t got = static_cast<std::int64_t>(out.pos);
        if (got > PartOf(size, frame) - frameGave)
            return result;
        if (got > 0) {
            if (output && !output(buffers.out, out.pos)) {
                result.outcome = InflateOutcome::WriteFailed;
                return result;
            }
            frameGave += got;
            result.inflated += got;
            inflatedBytes.fetch_add(static_cast<std::uint64_t>(got), std::memory_order_relaxed);
        }
        if (status == 0) {
            // The frame is whole and flushed: it gave its part, or the block is damaged.
            if (frameGave != PartOf(size, frame))
                return result;
            ++frame;
            frameGave = 0;
            atFrameStart = true;
            if (input.pos == input.size && nextRead == length)
                break;
        } else if (input.pos == input.size && nextRead == length && out.pos < out.size) {
            // The block ends inside a frame.
            return result;
        }
    }
    if (frame == frames && result.inflated == size)
        result.outcome = InflateOutcome::Inflated;
    return result;
}

bool DecodeZstdPiece(const unsigned char* in, std::size_t length, unsigned char* out,
                     std::size_t expected)
{
    const decltype(decoders)::Lease lease(decoders);
    ZSTD_DCtx* const decoder = lease.context();
    if (!decoder || length < FrameMagicLength || !IsFrameStart(in) ||
        ZSTD_findFrameCompressedSize(in, length) != length)
        return false;
    const std::size_t gave = ZSTD_decompressDCtx(decoder, out, expected, in, length);
    return !ZSTD_isError(gave) && gave == expected;
}
