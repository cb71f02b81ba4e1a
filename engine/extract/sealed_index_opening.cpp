// SPDX-License-Identifier: MIT
// Opening a sealed archive's index: one key derivation, then the index's chunks, then the
// opened index (past its padding, in the padded scheme) read as an index block is read.

#include <algorithm>
#include <cstring>

#include "engine/extract/block_bytes.h"
#include "engine/extract/entry_inflation.h"
#include "engine/extract/index_loading.h"
#include "engine/format/padded_length.h"
#include "engine/platform/private_memory.h"
#include "engine/seal/sealing_scheme.h"

namespace {

// Deflate adds at most a few bytes per stored block of 16 KiB, and its header and
// trailer: a sealed index longer than this for its opened size is none the writer made,
// and is not read into memory.
std::uint64_t MostStreamFor(std::uint64_t indexSize)
{
    return indexSize + indexSize / 16 + 1024;
}

bool AllZero(const unsigned char* bytes, std::size_t length)
{
    return std::all_of(bytes, bytes + length, [](unsigned char byte) { return byte == 0; });
}

bool Padded(const format::SealedIndexRecord& record)
{
    return record.scheme == seal::SchemeArgon2idChaCha20Poly1305Padded ||
           record.scheme == seal::SchemeArgon2idChaCha20Poly1305PaddedZstd;
}

// Whether this reader knows the scheme at all.
bool Known(const format::SealedIndexRecord& record)
{
    return record.scheme == seal::SchemeArgon2idChaCha20Poly1305 || Padded(record);
}

// The zstd scheme has a record type of its own, and only it: the two say one thing.
bool TypeAgrees(const format::SealedIndexRecord& record)
{
    return record.zstdBlocks == (record.scheme == seal::SchemeArgon2idChaCha20Poly1305PaddedZstd);
}

// The longest opened stream (padding and all) the writer makes for the record's opened
// size.
std::uint64_t MostPlaintextFor(const format::SealedIndexRecord& record)
{
    const std::uint64_t stream = MostStreamFor(record.indexSize);
    return Padded(record) ? format::Padme(stream) : stream;
}

// The opened index of a sealed index's plaintext. A padded one holds only when its stream
// is followed by zero bytes alone, up to exactly Padmé of the stream's length, and the
// record's size is exactly Padmé of what the stream inflates to: whatever else the
// padding or the sizes say is damage, never ignored. An unpadded one is the stream alone,
// of exactly the record's size.
bool OpenedIndexOf(const format::SealedIndexRecord& record, const std::string& plain,
                   std::string& opened)
{
    if (!Padded(record)) {
        MemoryBlockBytes bytes(plain);
        return InflateIndexInto(bytes, static_cast<std::int64_t>(record.indexSize), opened);
    }
    std::size_t streamLength = 0;
    return InflateIndexFront(plain, record.indexSize, opened, streamLength) &&
           format::Padme(opened.size()) == record.indexSize &&
           format::Padme(streamLength) == plain.size() &&
           AllZero(reinterpret_cast<const unsigned char*>(plain.data()) + streamLength,
                   plain.size() - streamLength);
}

std::string SaltOf(const format::SealedIndexRecord& record)
{
    return std::string(reinterpret_cast<const char*>(record.salt), format::SaltLength);
}

}  // namespace

format::BlockCodec CodecOf(const LoadedIndex& loaded)
{
    return loaded.sealed.zstdBlocks ? format::BlockCodec::Zstd : format::BlockCodec::Zlib;
}

seal::ChunkBinding BlockBinding(const LoadedIndex& loaded, std::uint64_t entry)
{
    return seal::ChunkBinding{loaded.key->BlockKey(), SaltOf(loaded.sealed),
                              format::BlockNumberOf(loaded.index.blockNumbers, entry)};
}

SealedOpening OpenSealedIndex(const InputFile& image, std::string_view password,
                              const std::atomic<bool>& stopFlag, LoadedIndex& loaded)
{
    if (!seal::Available())
        return SealedOpening::Unavailable;
    const format::SealedIndexRecord& record = loaded.sealed;
    const seal::KdfParameters parameters{record.passes, record.memoryBytes};
    // A scheme of a later version is refused as such, before anything else of the record
    // is judged by this one's rules.
    if (!Known(record))
        return SealedOpening::TooNew;
    const std::optional<std::uint64_t> plainLength = seal::StreamLength(record.storedSize);
    if (!TypeAgrees(record) || !plainLength || *plainLength > MostPlaintextFor(record))
        return SealedOpening::Damaged;
    // Nothing of the record is authenticated before the key is derived from it: what it
    // asks of the derivation is bounded first.
    switch (seal::Judge(parameters)) {
    case seal::KdfVerdict::Acceptable: break;
    case seal::KdfVerdict::TooCostly: return SealedOpening::TooCostly;
    case seal::KdfVerdict::TooWeak: return SealedOpening::TooWeak;
    }
    if (AllZero(record.salt, sizeof record.salt))
        return SealedOpening::TooWeak;

    std::string sealed;
    if (record.inArea) {
        sealed = record.sealed;
    } else {
        sealed.resize(static_cast<std::size_t>(record.storedSize));
        if (!image.ReadAt(loaded.blocksEnd, reinterpret_cast<unsigned char*>(&sealed[0]),
                          sealed.size()))
            return SealedOpening::Damaged;
    }

    seal::Salt salt;
    std::memcpy(salt.bytes, record.salt, sizeof salt.bytes);
    KeepMemoryPrivate();
    std::unique_ptr<seal::ArchiveKey> key;
    switch (seal::DeriveArchiveKey(password, salt, parameters, stopFlag, key)) {
    case seal::Derivation::Derived: break;
    case seal::Derivation::Stopped: return SealedOpening::Stopped;
    case seal::Derivation::Failed: return SealedOpening::Damaged;
    }
    const seal::ChunkBinding binding{key->IndexKey(), format::SealedIndexHead(record), 0};
    const std::optional<std::string> plain = seal::OpenStream(binding, sealed);
    if (!plain)
        return SealedOpening::WrongPassword;
    std::string opened;
    if (!OpenedIndexOf(record, *plain, opened))
        return SealedOpening::Damaged;
    format::IndexRead read = format::ReadArchiveIndex(
        reinterpret_cast<const unsigned char*>(opened.data()), opened.size(), true);
    loaded.status = read.status;
    loaded.index = std::move(read.index);
    loaded.key = std::move(key);
    return SealedOpening::Opened;
}
