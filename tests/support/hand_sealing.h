// SPDX-License-Identifier: MIT
#pragma once

// A sealed index made by hand, as tampered and hostile archives need one: any plaintext
// (what the index's chunks open to) sealed under a password's index key, with the least
// key derivation a reader accepts (so that the key costs little) and a given salt, in a
// record of any scheme and opened size. In a build without encryption the sealed bytes
// are zeros of the sealed length: such a build opens none.

#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/format/archive_format.h"
#include "engine/format/sealed_index_record.h"
#include "engine/seal/archive_key.h"
#include "engine/seal/chunk_seal.h"
#include "engine/seal/sealing_scheme.h"

namespace hand {

constexpr seal::KdfParameters LeastKdf{seal::LeastPasses, seal::LeastMemoryBytes};

struct SealedIndexFields {
    std::uint8_t scheme = seal::SchemeArgon2idChaCha20Poly1305Padded;
    bool zstdBlocks = false;  // the record's type is the zstd one
    std::uint64_t indexSize = 0;  // the opened index's size field, as stored
    bool inArea = true;
    const char* salt = "hand sealed salt";  // SaltLength bytes
};

// The record of plaintext sealed with password; the sealed index lies in it when
// fields.inArea, else it is returned in sealedOutside (to go before the verifier words).
// words, when given: the verifier words such an archive carries (its words subkey's first
// bytes; zeros in a build without encryption).
inline format::SealedIndexRecord SealIndex(const std::string& password,
                                           const SealedIndexFields& fields,
                                           const std::string& plaintext,
                                           std::string& sealedOutside,
                                           std::string* words = nullptr)
{
    format::SealedIndexRecord record;
    record.scheme = fields.scheme;
    record.zstdBlocks = fields.zstdBlocks;
    record.passes = LeastKdf.passes;
    record.memoryBytes = LeastKdf.memoryBytes;
    std::memcpy(record.salt, fields.salt, sizeof record.salt);
    record.indexSize = fields.indexSize;
    record.storedSize = seal::SealedLength(plaintext.size());
    record.inArea = fields.inArea;
    std::string sealed(static_cast<std::size_t>(record.storedSize), '\0');
    if (seal::Available()) {
        seal::Salt salt;
        std::memcpy(salt.bytes, fields.salt, sizeof salt.bytes);
        std::unique_ptr<seal::ArchiveKey> key;
        const std::atomic<bool> never{false};
        if (seal::DeriveArchiveKey(password, salt, LeastKdf, never, key) != seal::Derivation::Derived)
            throw std::runtime_error("a hand-sealed index's key cannot be derived");
        sealed = seal::SealStream({key->IndexKey(), format::SealedIndexHead(record), 0}, plaintext);
        if (words)
            words->assign(reinterpret_cast<const char*>(key->WordsKey()), format::VerifierSize);
    } else if (words) {
        words->assign(format::VerifierSize, '\0');
    }
    if (record.inArea)
        record.sealed = std::move(sealed);
    else
        sealedOutside = std::move(sealed);
    return record;
}

// A block's stream sealed as the writer seals block number under the key SealIndex derives
// for password and salt; zeros of the sealed length in a build without encryption.
inline std::string SealBlock(const std::string& password, const char* salt, std::uint64_t number,
                             const std::string& stream)
{
    if (!seal::Available())
        return std::string(static_cast<std::size_t>(seal::SealedLength(stream.size())), '\0');
    seal::Salt bytes;
    std::memcpy(bytes.bytes, salt, sizeof bytes.bytes);
    std::unique_ptr<seal::ArchiveKey> key;
    const std::atomic<bool> never{false};
    if (seal::DeriveArchiveKey(password, bytes, LeastKdf, never, key) != seal::Derivation::Derived)
        throw std::runtime_error("a hand-sealed block's key cannot be derived");
    return seal::SealStream({key->BlockKey(), std::string(salt, sizeof bytes.bytes), number}, stream);
}

}  // namespace hand
