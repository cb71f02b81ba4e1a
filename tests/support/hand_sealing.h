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

#include "engine/format/sealed_index_record.h"
#include "engine/seal/archive_key.h"
#include "engine/seal/chunk_seal.h"
#include "engine/seal/sealing_scheme.h"

namespace hand {

constexpr seal::KdfParameters LeastKdf{seal::LeastPasses, seal::LeastMemoryBytes};

struct SealedIndexFields {
    std::uint8_t scheme = seal::SchemeArgon2idChaCha20Poly1305Padded;
    std::uint64_t indexSize = 0;  // the opened index's size field, as stored
    bool inArea = true;
    const char* salt = "hand sealed salt";  // SaltLength bytes
};

// The record of plaintext sealed with password; the sealed index lies in it when
// fields.inArea, else it is returned in sealedOutside (to go before the verifier words).
inline format::SealedIndexRecord SealIndex(const std::string& password,
                                           const SealedIndexFields& fields,
                                           const std::string& plaintext,
                                           std::string& sealedOutside)
{
    format::SealedIndexRecord record;
    record.scheme = fields.scheme;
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
    }
    if (record.inArea)
        record.sealed = std::move(sealed);
    else
        sealedOutside = std::move(sealed);
    return record;
}

}  // namespace hand
