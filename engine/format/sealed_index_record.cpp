// SPDX-License-Identifier: MIT
#include "engine/format/sealed_index_record.h"

#include <cstring>

#include "engine/format/byte_cursor.h"

namespace format {

std::string SealedIndexHead(const SealedIndexRecord& record)
{
    // Order and widths must stay those DecodeSealedIndex reads, 46 bytes in all; since these bytes
    // are the chunks' associated data, any change to them also keeps a sealed index from opening.
    std::string head;
    AppendLittleEndian(head, record.scheme, 1);
    AppendLittleEndian(head, record.passes, 4);
    AppendLittleEndian(head, record.memoryBytes, 8);
    head.append(reinterpret_cast<const char*>(record.salt), SaltLength);
    AppendLittleEndian(head, record.indexSize, 8);
    AppendLittleEndian(head, record.storedSize, 8);
    AppendLittleEndian(head, record.inArea ? 0 : 1, 1);
    return head;
}

Record Encode(const SealedIndexRecord& record)
{
    // Critical: a reader without it would find no entry and call the archive empty.
    const RecordType type = record.zstdBlocks ? RecordType::SealedZstdIndex : RecordType::SealedIndex;
    // With inArea false the payload is the head alone, and whatever record.sealed holds is left
    // out.
    return Record{static_cast<std::uint16_t>(type), true,
                  SealedIndexHead(record) + (record.inArea ? record.sealed : std::string())};
}

std::optional<SealedIndexRecord> DecodeSealedIndex(const Record& record)
{
    const bool zstdBlocks = record.type == static_cast<std::uint16_t>(RecordType::SealedZstdIndex);
    if ((record.type != static_cast<std::uint16_t>(RecordType::SealedIndex) && !zstdBlocks) ||
        !record.critical)
        return std::nullopt;
    ByteCursor in(reinterpret_cast<const unsigned char*>(record.payload.data()),
                  record.payload.size());
    SealedIndexRecord sealed;
    sealed.zstdBlocks = zstdBlocks;
    std::uint64_t scheme = 0;
    std::uint64_t passes = 0;
    std::uint64_t place = 0;
    std::string salt;
    // Fields are read in the order SealedIndexHead writes them, and the first that fails ends the
    // decoding. A place other than 0 or 1 is refused, since inArea could not carry it back into
    // the same head.
    if (!in.Number(1, scheme) || !in.Number(4, passes) || !in.Number(8, sealed.memoryBytes) ||
        !in.Bytes(SaltLength, salt) || !in.Number(8, sealed.indexSize) ||
        !in.Number(8, sealed.storedSize) || !in.Number(1, place) || place > 1)
        return std::nullopt;
    sealed.scheme = static_cast<std::uint8_t>(scheme);
    sealed.passes = static_cast<std::uint32_t>(passes);
    std::memcpy(sealed.salt, salt.data(), SaltLength);
    sealed.inArea = place == 0;
    if (sealed.inArea) {
        // The rest must match exactly: a storedSize of 100 needs a payload of 146 bytes, neither
        // shorter nor longer.
        if (in.Left() != sealed.storedSize)
            return std::nullopt;
        sealed.sealed = in.Rest();
    } else if (in.Left() != 0) {
        // An index outside the record leaves nothing after the head; its storedSize is passed on
        // unchecked for the caller to hold against the archive.
        return std::nullopt;
    }
    return sealed;
}

}  // namespace format
