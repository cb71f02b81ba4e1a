// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/seal/sealing_scheme.h"

// The keys of one sealed archive, derived from its password once per run, before any
// worker starts, and kept in memory of libsodium's (locked where the system allows,
// zeroed when freed). Nothing of them is ever written.
namespace seal {

// Whether this build seals and opens archives at all (a build without libsodium does not).
bool Available();

struct Salt {
    unsigned char bytes[SaltSize] = {};
};

// A fresh salt from the operating system's random source.
Salt RandomSalt();

class ArchiveKey {
public:
    ArchiveKey();
    ~ArchiveKey();
    ArchiveKey(const ArchiveKey&) = delete;
    ArchiveKey& operator=(const ArchiveKey&) = delete;

    bool Ready() const { return keys != nullptr; }
    // The subkeys, KeySize bytes each: the blocks', the index's, and the verifier words'.
    const unsigned char* BlockKey() const { return keys; }
    const unsigned char* IndexKey() const { return keys + KeySize; }
    const unsigned char* WordsKey() const { return keys + 2 * KeySize; }
    // Derives the subkeys from the Argon2id output.
    void SetFrom(const unsigned char* master);

private:
    unsigned char* keys = nullptr;
};

// Argon2id with ops passes over memory bytes, in one lane, into master (KeySize bytes).
// False when the parameters are refused or memory cannot be had.
bool DerivePasswordKey(std::string_view password, const Salt& salt,
                       const KdfParameters& parameters, unsigned char* master);

enum class Derivation { Derived, Stopped, Failed };

// Derives the archive's keys on a thread of its own while this one asks stopFlag every
// few milliseconds: a stop ends the wait within a second, the derivation then finishes
// alone, zeroes what it held and frees it.
Derivation DeriveArchiveKey(std::string_view password, const Salt& salt,
                            const KdfParameters& parameters, const std::atomic<bool>& stopFlag,
                            std::unique_ptr<ArchiveKey>& key);

}  // namespace seal
