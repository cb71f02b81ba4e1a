// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>

// ChaCha20-Poly1305 as RFC 8439 defines it (libsodium's IETF construction): a 32-byte
// key, a 12-byte nonce, associated data, a 16-byte tag after the ciphertext.
namespace seal {

constexpr std::size_t NonceSize = 12;

// Writes length + TagSize bytes to out.
void AeadSeal(const unsigned char* key, const unsigned char* nonce, const unsigned char* data,
              std::size_t dataLength, const unsigned char* plain, std::size_t length,
              unsigned char* out);
// sealed holds sealedLength (>= TagSize) bytes; writes sealedLength - TagSize bytes to out.
// False when the tag does not hold; out is then zeroed.
bool AeadOpen(const unsigned char* key, const unsigned char* nonce, const unsigned char* data,
              std::size_t dataLength, const unsigned char* sealed, std::size_t sealedLength,
              unsigned char* out);

}  // namespace seal
