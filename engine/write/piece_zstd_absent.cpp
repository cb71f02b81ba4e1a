// SPDX-License-Identifier: MIT
// A build without zstd writes zlib blocks only (its sealed archives are of scheme 2).
#include "engine/write/piece_zstd.h"

bool CompressZstdPiece(const unsigned char*, std::size_t, int, DeflatedPiece&)
{
    return false;
}
