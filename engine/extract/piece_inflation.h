// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>

// One piece of a block inflated apart from the others, as the piece table cuts the
// block. Its checks make a piece that holds give exactly what uncompress gives for that
// part of the whole block: the piece must decode exactly its own bytes to exactly the
// bytes expected of it, and leave the stream where a fresh reader of the next piece takes
// it up (at the end of a deflate block, on a byte boundary, outside the last block), so
// that nothing of one piece can carry into the next. A piece that refers back into the
// one before it does not decode apart, and so does not hold.
enum class PieceRole {
    First,   // starts with the zlib header, read as uncompress reads it
    Middle,
    Last,    // finishes the stream, and the block's 4-byte Adler-32 follows it
};

struct InflatedPiece {
    std::uint32_t adler = 0;    // of what the piece gave
    std::uint32_t trailer = 0;  // Last: the Adler-32 the block stores for the whole
};

// Inflates the length bytes at in into out, which has room for expected bytes; false
// unless the piece holds as said above.
bool InflatePiece(const unsigned char* in, std::size_t length, PieceRole role,
                  unsigned char* out, std::size_t expected, InflatedPiece& piece);
