// SPDX-License-Identifier: MIT
#include "engine/write/index_tail.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "engine/format/archive_format.h"
#include "engine/format/archive_index.h"
#include "engine/format/padded_length.h"
#include "engine/seal/chunk_seal.h"
#include "engine/work/ordered_work.h"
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

// The index's pieces: smaller than a file's, since the index is deflated after every file,
// while the other workers wait. The index block has no piece table (it is inflated
// whole), so their size is the writer's alone; it costs the block about 1% of its size.
constexpr std::size_t IndexPieceSize = std::size_t{128} << 10;

// Deflates bytes as one block, piece by piece as a file's block is made (the pieces on up
// to `workers` threads, put together in order), into block. False when memory or zlib
// failed.
bool DeflateIndex(const std::string& bytes, unsigned workers, std::string& block)
{
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t pieces = (bytes.size() + IndexPieceSize - 1) / IndexPieceSize;
    const auto lengthOf = [&](std::size_t piece) {
        return std::min(IndexPieceSize, bytes.size() - piece * IndexPieceSize);
    };
    // Each piece in a slot of its own, let go once it is in the block.
    std::vector<DeflatedPiece> made(pieces);
    block.clear();
    std::uint32_t adler = 0;
    const bool deflated = RunOrdered<bool>(
        pieces, workers, workers,
        [&](std::size_t i) {
            const bool first = i == 0;
            const bool last = i + 1 == pieces;
            const PiecePlace place = first && last ? PiecePlace::Only
                                     : first       ? PiecePlace::First
                                     : last        ? PiecePlace::Last
                                                   : PiecePlace::Middle;
            return DeflatePiece(data + i * IndexPieceSize, lengthOf(i), place, made[i]);
        },
        [&](std::size_t i, bool& pieceDeflated) {
            if (!pieceDeflated)
                return false;
            const DeflatedPiece& piece = made[i];
            block.append(reinterpret_cast<const char*>(piece.bytes.get()), piece.length);
            adler = i == 0 ? piece.adler : CombineAdler(adler, piece.adler, lengthOf(i));
            made[i] = DeflatedPiece();
            return true;
        });
    if (!deflated)
        return false;
    unsigned char trailer[BlockTrailerSize];
    StoreBlockTrailer(adler, trailer);
    block.append(reinterpret_cast<const char*>(trailer), sizeof trailer);
    return true;
}

// The sealed index's record, the index sealed in it when the area holds it, else the
// sealed index as a block before the verifier words (written here).
bool SealedArea(ArchiveOutput& output, const std::string& index, const ArchiveSealing& sealing,
                std::size_t areaSize, unsigned workers, std::string& area)
{
    std::string stream;
    if (!DeflateIndex(index, workers, stream))
        return false;
    // Padded, so that the sealed size and the size in clear tell only how large the
    // index is to within a few percent, not how many entries and names it holds.
    stream.resize(static_cast<std::size_t>(format::Padme(stream.size())), '\0');
    format::SealedIndexRecord record;
    record.zstdBlocks = sealing.codec == format::BlockCodec::Zstd;
    record.scheme = record.zstdBlocks ? seal::SchemeArgon2idChaCha20Poly1305PaddedZstd
                                      : seal::SchemeArgon2idChaCha20Poly1305Padded;
    record.passes = sealing.kdf.passes;
    record.memoryBytes = sealing.kdf.memoryBytes;
    std::memcpy(record.salt, sealing.salt.bytes, sizeof record.salt);
    record.indexSize = format::Padme(index.size());
    record.storedSize = seal::SealedLength(stream.size());
    record.inArea = true;
    const std::size_t around = format::IndexBytes(std::string(), {format::Encode(record)}).size();
    record.inArea = around + record.storedSize <= areaSize;
    const std::string sealed =
        seal::SealStream({sealing.key.IndexKey(), format::SealedIndexHead(record), 0}, stream);
    if (record.inArea)
        record.sealed = sealed;
    else if (!output.Write(sealed.data(), sealed.size()))
        return false;
    area = format::IndexBytes(std::string(), {format::Encode(record)});
    return true;
}

// The records with the piece tables that the index has room for: up to roomLeft more
// bytes in all.
std::vector<format::Record> WithTables(std::vector<format::Record>&& records,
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

TailOutcome WriteIndexTail(ArchiveOutput& output, IndexTail tail, const ArchiveSealing* sealing,
                           unsigned workers)
{
    const std::size_t areaSize = static_cast<std::size_t>(format::IndexAreaSize);
    std::string& index = tail.index;
    std::vector<format::Record>& records = tail.records;
    const std::vector<format::PieceTableRecord>& pieceTables = tail.pieceTables;
    const std::size_t linesEnd = index.size();
    format::EndIndex(index, records);
    if (index.size() > format::MostIndexBlockBytes)
        return TailOutcome::TooLarge;
    const std::size_t bareSize = index.size();
    // The index with the tables that room more bytes hold: ended anew after its lines only
    // when there are tables.
    const auto withTables = [&](std::uint64_t room) {
        if (pieceTables.empty())
            return;
        index.resize(linesEnd);
        format::EndIndex(index, WithTables(std::move(records), pieceTables, room));
    };
    const std::uint64_t blockRoom = format::MostIndexBlockBytes - bareSize;
    std::string area;
    if (sealing) {
        // A sealed index shows older readers no entry wherever it lies: its tables go as far
        // as the block's cap allows.
        withTables(blockRoom);
        if (!SealedArea(output, index, *sealing, areaSize, workers, area))
            return TailOutcome::WriteFailed;
    } else if (bareSize <= areaSize) {
        withTables(areaSize - bareSize);
        area = std::move(index);
    } else {
        withTables(blockRoom);
        std::string block;
        if (!DeflateIndex(index, workers, block) || !output.Write(block.data(), block.size()))
            return TailOutcome::WriteFailed;
        area = format::AreaPointingAt({block.size(), index.size()}, areaSize);
    }
    const std::string end = VerifierAndArea(tail.verifier, area, areaSize);
    return output.Write(end.data(), end.size()) ? TailOutcome::Written : TailOutcome::WriteFailed;
}
