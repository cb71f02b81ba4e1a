// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

// A block is one zlib stream, made piece by piece so that the pieces of one file can be
// deflated at the same time and still give the same bytes whatever the thread count.
// Each piece is deflated alone with compress2's parameters and without a dictionary, so
// that no piece refers back into the one before it and each can be inflated apart (the
// piece table says where they lie). The first piece carries the zlib header, every piece
// but the last ends on a byte boundary with a sync flush, the last one finishes the
// stream; the block then ends with BlockTrailerSize bytes, the Adler-32 of the whole file
// (CombineAdler over the pieces' own). A file of one piece gives exactly the bytes of
// compress2 at the same level.

constexpr std::size_t BlockTrailerSize = 4;

struct DeflatedPiece {
    std::unique_ptr<unsigned char[]> bytes;
    std::size_t length = 0;
    std::uint32_t adler = 0;  // Adler-32 of the piece's input alone
};

enum class PiecePlace { First, Middle, Last, Only };

// Deflates length bytes at data. False when memory or zlib fails.
bool DeflatePiece(const unsigned char* data, std::size_t length, PiecePlace place,
                  DeflatedPiece& piece);

// The Adler-32 of the input so far followed by a piece of pieceLength bytes.
std::uint32_t CombineAdler(std::uint32_t sofar, std::uint32_t piece, std::size_t pieceLength);

// The block's last bytes: the Adler-32, most significant byte first.
void StoreBlockTrailer(std::uint32_t adler, unsigned char* out);
