// SPDX-License-Identifier: MIT
#include "engine/write/index_tail.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "engine/format/archive_format.h"
#include "engine/format/archive_index.h"
#include "engine/write/piece_deflate.h"

namespace {

// The verifier words (first word first, 4 bytes each, least significant byte first), then
// the area's bytes and zero bytes up to its end.
std::string VerifierAndArea(VerifierWords verifier, const std::string& area, std::size_t areaSize)
{
    std::string tail;
    tail.reserve(format::VerifierSize + areaSize);
    for (const std::uint32_t word : {verifier.left, verifier.right}) {
        unsigned char bytes[format::VerifierWordSize];
        format::StoreWord(word, bytes);
        tail.append(reinterpret_cast<const char*>(bytes), sizeof bytes);
    }
    tail += area;
    tail.append(areaSize - area.size(), '\0');
    return tail;
}

// Deflates bytes as one block, piece by piece as a file's block is made, and writes it. Gives the block's length, or 0 when the output
// or zlib failed.
std::uint64_t WriteBlockOf(ArchiveOutput& output, const std::string& bytes)
{
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::uint64_t start = output.Position();
    std::uint32_t adler = 0;
    for (std::size_t offset = 0; offset < bytes.size(); offset += format::PieceSize) {
        const std::size_t length = std::min(format::PieceSize, bytes.size() - offset);
        const bool first = offset == 0;
        const bool last = offset + length == bytes.size();
        const PiecePlace place = first && last ? PiecePlace::Only
                                 : first       ? PiecePlace::First
                                 : last        ? PiecePlace::Last
                                               : PiecePlace::Middle;
        DeflatedPiece piece;
        if (!DeflatePiece(data + offset, length, place, piece) ||
            !output.Write(piece.bytes.get(), piece.length))
            return 0;
        adler = first ? piece.adler : CombineAdler(adler, piece.adler, length);
    }
    unsigned char trailer[BlockTrailerSize];
    StoreBlockTrailer(adler, trailer);
    if (!output.Write(trailer, sizeof trailer))
        return 0;
    return output.Position() - start;
}

// The records with the piece tables that the index has room for: up to roomLeft more
// bytes in all.
std::vector<format::Record> WithTables(std::vector<format::Record> records,
                                       const std::vector<format::PieceTableRecord>& pieceTables,
                                       std::uint64_t roomLeft)
{
    // Without other records there is no extension to hold tables, and no entry either.
    if (records.empty())
        return records;
    for (const format::PieceTableRecord& table : pieceTables) {
        format::Record record = format::Encode(table);
        const std::uint64_t length = format::RecordHeadLength + record.payload.size();
        if (length <= roomLeft) {
            roomLeft -= length;
            records.push_back(std::move(record));
        }
    }
    return records;
}

}  // namespace

TailOutcome WriteIndexTail(ArchiveOutput& output, const std::string& lines,
                           const std::vector<format::Record>& records,
                           const std::vector<format::PieceTableRecord>& pieceTables,
                           VerifierWords verifier, std::size_t areaSize)
{
    const std::string bare = format::IndexBytes(lines, records);
    std::string area;
    if (bare.size() <= areaSize) {
        area = format::IndexBytes(lines, WithTables(records, pieceTables, areaSize - bare.size()));
    } else {
        if (bare.size() > format::MostIndexBlockBytes)
            return TailOutcome::TooLarge;
        const std::string index = format::IndexBytes(
            lines, WithTables(records, pieceTables, format::MostIndexBlockBytes - bare.size()));
        const std::uint64_t stored = WriteBlockOf(output, index);
        if (stored == 0)
            return TailOutcome::WriteFailed;
        area = format::AreaPointingAt({stored, index.size()}, areaSize);
    }
    const std::string tail = VerifierAndArea(verifier, area, areaSize);
    return output.Write(tail.data(), tail.size()) ? TailOutcome::Written : TailOutcome::WriteFailed;
}
