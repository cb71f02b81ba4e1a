// SPDX-License-Identifier: MIT
#include "engine/seal/sha256.h"

#include <sodium.h>

namespace seal {

// Wraps libsodium's incremental SHA-256: construction starts the hash, Update feeds it and
// FinalHex ends it.
struct Sha256::State {
    crypto_hash_sha256_state hash;
};

Sha256::Sha256() : state(std::make_unique<State>())
{
    crypto_hash_sha256_init(&state->hash);
}

// Defined here, where State is complete, as unique_ptr needs to delete it.
Sha256::~Sha256() = default;

void Sha256::Update(const unsigned char* bytes, std::size_t length)
{
    crypto_hash_sha256_update(&state->hash, bytes, length);
}

std::string Sha256::FinalHex()
{
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256_final(&state->hash, digest);
    // 32 bytes give 64 digits, plus the terminator sodium_bin2hex writes.
    char hex[2 * sizeof digest + 1];
    sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
    return std::string(hex, 2 * sizeof digest);
}

}  // namespace seal
