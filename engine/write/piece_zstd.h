// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>

#include "engine/write/piece_deflate.h"

// A piece of a zstd block: one whole frame of the piece's bytes alone at the given level,
// its content size stated and no checksum (the seal authenticates every byte), so that the
// pieces of one file are compressed at the same time, decoded apart, and give the same
// bytes whatever the thread count. A file of one piece is one frame; the frames of a longer
// file follow one another, and the block has no trailer.

// Compresses length bytes at data into piece (its adler stays 0). False when memory or
// zstd fails.
bool CompressZstdPiece(const unsigned char* data, std::size_t length, int level,
                       DeflatedPiece& piece);
