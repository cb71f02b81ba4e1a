// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/format/index_extension.h"

// The record of a sealed archive (critical, type SealedIndex, or SealedZstdIndex when its
// blocks are zstd frames, scheme 3): that its blocks and index
// are sealed, the key derivation's parameters and salt, and the sealed index itself or
// where it lies. The opened index is what an index block inflates to (the text, a NUL,
// its extension), deflated and sealed in chunks; it lies in the record when the area
// holds it, else right before the verifier words, as an index block would. Its fields are
// docs/format.md §11.5; everything before the sealed index is its chunks' associated data.
// In the padded scheme (2, the one written now) the sealed plaintext is the deflated opened
// index followed by zero bytes up to Padmé of the deflated stream's length (padded_length.h),
// and the opened index's size field holds Padmé of that size: only coarse sizes show in
// clear (§11.6). In scheme 1 the plaintext is the stream alone and the field the exact size.
namespace format {

constexpr std::size_t SealedIndexHeadLength = 1 + 4 + 8 + 16 + 8 + 8 + 1;
constexpr std::size_t SaltLength = 16;

struct SealedIndexRecord {
    std::uint8_t scheme = 0;
    bool zstdBlocks = false;       // its type is SealedZstdIndex
    std::uint32_t passes = 0;
    std::uint64_t memoryBytes = 0;
    unsigned char salt[SaltLength] = {};
    std::uint64_t indexSize = 0;   // inflated (padded scheme: Padmé of it)
    std::uint64_t storedSize = 0;  // sealed
    bool inArea = false;
    std::string sealed;            // when inArea: storedSize bytes
};

// The fields before the sealed index, as they are stored.
std::string SealedIndexHead(const SealedIndexRecord& record);
Record Encode(const SealedIndexRecord& record);
// Encode gives the record the type zstdBlocks says. Decode takes either type; nothing when
// the payload is not one of its kind (its lengths do not agree).
std::optional<SealedIndexRecord> DecodeSealedIndex(const Record& record);

}  // namespace format
