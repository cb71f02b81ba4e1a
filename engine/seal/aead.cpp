// SPDX-License-Identifier: MIT
#include "engine/seal/aead.h"

#include <sodium.h>

#include "engine/seal/sealing_scheme.h"

namespace seal {

// Seals and opens one piece of data with libsodium's ChaCha20-Poly1305, keeping no state between
// calls. AeadOpen succeeds only with the key, nonce and associated data that AeadSeal was given.
// The assertions stop the build if the sizes used to lay out buffers differ from libsodium's.
static_assert(NonceSize == crypto_aead_chacha20poly1305_ietf_NPUBBYTES, "the IETF nonce");
static_assert(TagSize == crypto_aead_chacha20poly1305_ietf_ABYTES, "Poly1305's tag");
static_assert(KeySize == crypto_aead_chacha20poly1305_ietf_KEYBYTES, "ChaCha20's key");

void AeadSeal(const unsigned char* key, const unsigned char* nonce, const unsigned char* data,
              std::size_t dataLength, const unsigned char* plain, std::size_t length,
              unsigned char* out)
{
    crypto_aead_chacha20poly1305_ietf_encrypt(out, nullptr, plain, length, data, dataLength,
                                              nullptr, nonce, key);
}

bool AeadOpen(const unsigned char* key, const unsigned char* nonce, const unsigned char* data,
              std::size_t dataLength, const unsigned char* sealed, std::size_t sealedLength,
              unsigned char* out)
{
    // Input this short has no whole tag, and sealedLength - TagSize would wrap around; out is left
    // untouched.
    if (sealedLength < TagSize)
        return false;
    if (crypto_aead_chacha20poly1305_ietf_decrypt(out, nullptr, nullptr, sealed, sealedLength,
                                                  data, dataLength, nonce, key) == 0)
        return true;
    sodium_memzero(out, sealedLength - TagSize);
    return false;
}

}  // namespace seal
