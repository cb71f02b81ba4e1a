// SPDX-License-Identifier: MIT
#include "engine/write/piece_zstd.h"

#include <zstd.h>

#include <new>

#include "engine/format/block_codec.h"
#include "engine/work/kept_contexts.h"

namespace {

ZSTD_CCtx* MakeContext() { return ZSTD_createCCtx(); }
void FreeContext(ZSTD_CCtx* context) { ZSTD_freeCCtx(context); }

// Contexts kept from one piece to the next: making one costs more than a small file's frame.
work::KeptContexts<ZSTD_CCtx, MakeContext, FreeContext> contexts;

}  // namespace

bool CompressZstdPiece(const unsigned char* data, std::size_t length, int level,
                       DeflatedPiece& piece)
{
    const decltype(contexts)::Lease lease(contexts);
    ZSTD_CCtx* const context = lease.context();
    if (!context)
        return false;
    // The bound is zstd's worst case for length bytes, so even input that does not shrink fits in
    // one call; the buffer keeps this capacity, and piece.length tells how much of it is used.
    const std::size_t capacity = ZSTD_compressBound(length);
    piece.bytes.reset(new (std::nothrow) unsigned char[capacity]);
    if (!piece.bytes)
        return false;
    // Parameters stay set on a context between frames, so a reused one goes back to its defaults
    // before this piece's level and flags are set.
    ZSTD_CCtx_reset(context, ZSTD_reset_session_and_parameters);
    if (ZSTD_isError(ZSTD_CCtx_setParameter(context, ZSTD_c_compressionLevel, level)) ||
        ZSTD_isError(ZSTD_CCtx_setParameter(context, ZSTD_c_contentSizeFlag, 1)) ||
        ZSTD_isError(ZSTD_CCtx_setParameter(context, ZSTD_c_checksumFlag, 0)) ||
        ZSTD_isError(ZSTD_CCtx_setParameter(context, ZSTD_c_windowLog, format::ZstdWindowLog)))
        return false;
    // The result is either the frame's size or an error code in the same type, so it must pass
    // ZSTD_isError before it becomes piece.length.
    const std::size_t written = ZSTD_compress2(context, piece.bytes.get(), capacity, data, length);
    if (ZSTD_isError(written))
        return false;
    piece.length = written;
    piece.adler = 0;
    return true;
}
