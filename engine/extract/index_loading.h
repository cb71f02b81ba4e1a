// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/format/archive_index.h"
#include "engine/format/block_codec.h"
#include "engine/platform/input_file.h"
#include "engine/seal/archive_key.h"
#include "engine/seal/chunk_seal.h"

// An archive's whole index, read from its index area and, where the area points at one,
// from the index block before the verifier words, inflated within its caps.
struct LoadedIndex {
    // Read, Damaged, TooNew, or Sealed until OpenSealedIndex has opened it.
    format::IndexStatus status = format::IndexStatus::Damaged;
    format::ArchiveIndex index;
    // Where the last file block ends: before the verifier words, or before the index block
    // (plain or sealed).
    std::int64_t blocksEnd = 0;
    // A sealed archive's record, and its keys once the index is open.
    format::SealedIndexRecord sealed;
    std::shared_ptr<const seal::ArchiveKey> key;
};

// area: the index area as probed at indexOffset in image.
LoadedIndex LoadIndex(const InputFile& image, std::int64_t indexOffset,
                      const std::vector<unsigned char>& area);

enum class SealedOpening {
    Opened,         // loaded holds the index (Read or TooNew) and the key
    WrongPassword,  // the password is not the archive's, or the sealed index is not intact
    Damaged,        // the record asks for what no reader gives (see sealing_scheme.h), or
                    // the opened index (or its padding) is damaged
    TooNew,         // the record names a scheme of a later version
    TooCostly,      // the key derivation asked for costs more than a reader gives it
    TooWeak,        // the key derivation asked for is weaker than any this version writes,
                    // or the salt is all zero
    Stopped,        // stopFlag was raised during the key derivation
    Unavailable,    // this build has no encryption
};

// Derives the key of a Sealed index from password (once) and opens the index with it.
SealedOpening OpenSealedIndex(const InputFile& image, std::string_view password,
                              const std::atomic<bool>& stopFlag, LoadedIndex& loaded);

// How opening an archive's index ended: the one place that tells the ways apart, for
// every run that reads an index.
enum class IndexOpening {
    Opened,         // loaded holds a Read index (and, when sealed, its key)
    TooNew,         // the archive needs a newer reader
    Damaged,        // the index, its block or its sealing record is damaged
    WrongPassword,  // a sealed index that the password does not open
    Stopped,        // stopFlag was raised during a sealed index's key derivation
    NoEncryption,   // a sealed index, and this build has no encryption
    KeyDerivationTooCostly,  // a sealed index whose key derivation costs more than a
                             // reader gives it (refused before deriving)
    KeyDerivationTooWeak,    // a sealed index whose key derivation or salt is too weak
};

// Where an archive's index is: the image, the offset its index area was probed at, and
// that area as read.
struct IndexPlace {
    const InputFile& image;
    std::int64_t offset;
    const std::vector<unsigned char>& area;
};

struct OpenedIndex {
    IndexOpening opening = IndexOpening::Damaged;
    LoadedIndex loaded;
};

// Loads the index at place and, when it is sealed, opens it with password (one key
// derivation; the password is not needed otherwise).
OpenedIndex OpenIndex(const IndexPlace& place, std::string_view password,
                      const std::atomic<bool>& stopFlag);

// How the archive's blocks are compressed: zstd frames under a zstd sealed index record.
format::BlockCodec CodecOf(const LoadedIndex& loaded);

// The chunks of entry number entry (its position in the index) of an opened sealed archive
// are bound to this: its block's number, which the index's block numbers give.
seal::ChunkBinding BlockBinding(const LoadedIndex& loaded, std::uint64_t entry);
