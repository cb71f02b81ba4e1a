// SPDX-License-Identifier: MIT
// A build without zstd reads no archive of scheme 3 (it needs a newer version): no block of
// zstd frames reaches these.
#include "engine/extract/zstd_block.h"

InflateResult DecodeZstdBlock(BlockBytes&, std::int64_t, const ZstdSink&, const ZstdBuffers&,
                              std::atomic<std::uint64_t>&, const std::function<bool()>&)
{
    return InflateResult();
}

bool DecodeZstdPiece(const unsigned char*, std::size_t, unsigned char*, std::size_t)
{
    return false;
}
