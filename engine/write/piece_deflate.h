// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

// A block is one zlib stream, made piece by piece so that the pieces of one file can be
// deflated at the same time and still give the same bytes whatever the thread count.
// Each piece is deflated alone with compress2's parameters, primed with the input before
// it (up to the 32 KiB that deflate can refer back to). The first piece carries the zlib
// header, every piece but the last ends on a byte boundary with a sync flush, the last
// one finishes the stream; the block then ends with BlockTrailerSize bytes, the Adler-32
// of the whole file (CombineAdler over the pieces' own). A file of one piece gives exactly
// the bytes of compress2 at the same level.

// How much input before a piece primes it.
constexpr std::size_t DictionarySize = 32 * 1024;
constexpr std::size_t BlockTrailerSize = 4;

struct DeflatedPiece {
    std::unique_ptr<unsigned char[]> bytes;
    std::size_t length = 0;
    std::uint32_t adler = 0;  // Adler-32 of the piece's input alone
};

enum class PiecePlace { First, Middle, Last, Only };

// Deflates length bytes at data; the dictionaryLength bytes just before data (none for a
// first piece) prime it. False when memory or zlib fails.
bool DeflatePiece(const unsigned char* data, std::size_t length, std::size_t dictionaryLength,
                  PiecePlace place, DeflatedPiece& piece);

// The Adler-32 of the input so far followed by a piece of pieceLength bytes.
std::uint32_t CombineAdler(std::uint32_t sofar, std::uint32_t piece, std::size_t pieceLength);

// The block's last bytes: the Adler-32, most significant byte first.
void StoreBlockTrailer(std::uint32_t adler, unsigned char* out);
