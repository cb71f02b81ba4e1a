// SPDX-License-Identifier: MIT
#pragma once

// The constants of an archive's layout, shared by the writer and every reader; the layout
// itself is docs/format.md (the whole file §2, blocks §4, verifier words §5, the index
// area and its text §6). Every position is found backwards from the end of the file.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace format {

// Size of the index area at the end of every archive.
constexpr std::int32_t IndexAreaSize = 102400;

// The index text is "*IDX*\n", one entry line per block, then "*EIDX*".
constexpr char IndexMarker[] = "*IDX*";
constexpr std::size_t IndexMarkerLength = sizeof(IndexMarker) - 1;
constexpr char IndexHeader[] = "*IDX*\n";
constexpr std::size_t IndexHeaderLength = sizeof(IndexHeader) - 1;
constexpr char EndMarker[] = "*EIDX*";
constexpr std::size_t EndMarkerLength = sizeof(EndMarker) - 1;

// An entry line: stored name '\t' uncompressed size '|' compressed size '\n'. The name is
// the part of the listed path after its last '/' (readers cut any '/' they still find).
constexpr char PathEnd = '\t';
constexpr char SizeSeparator = '|';
constexpr char LineEnd = '\n';

// The verifier: two 32-bit words just before the index area, the enciphered left
// half at 8 bytes before it, the enciphered right half at 4 bytes before it.
constexpr std::size_t VerifierWordSize = 4;
constexpr std::size_t VerifierSize = 2 * VerifierWordSize;
constexpr std::size_t LeftWordDistance = 8;   // bytes before the index area
constexpr std::size_t RightWordDistance = 4;  // bytes before the index area

// Blocks are deflated at this level, the files in pieces of PieceSize bytes.
constexpr int CompressionLevel = 4;
constexpr std::size_t PieceSize = 1 << 20;

// One entry line, sizes in plain decimal digits.
std::string EntryLine(std::string_view name, std::uint64_t uncompressedSize,
                      std::uint64_t compressedSize);
// The same appended to index.
void AppendEntryLine(std::string& index, std::string_view name, std::uint64_t uncompressedSize,
                     std::uint64_t compressedSize);

// The name a stored path is extracted under: the part after its last '/', or the
// whole path when it holds none.
std::string StoredName(const std::string& path);

// 32-bit little-endian words as they lie in the file.
void StoreWord(std::uint32_t word, unsigned char* out);
std::uint32_t LoadWord(const unsigned char* in);

}  // namespace format
