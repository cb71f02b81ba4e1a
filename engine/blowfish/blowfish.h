// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

// The Blowfish block cipher (64-bit blocks as two 32-bit halves, keys of 1 to 72 bytes;
// longer keys count with their first 72 bytes only).
struct BlowfishContext {
    std::uint32_t P[18];
    std::uint32_t S[4][256];
};

// The standard key schedule: the initial tables, the key folded cyclically into P, then
// 521 encipherings of a running block to fill P and the S-boxes.
void BlowfishInit(BlowfishContext& context, const unsigned char* key, std::int32_t keyLength);
void BlowfishEncrypt(const BlowfishContext& context, std::uint32_t& left, std::uint32_t& right);
void BlowfishDecrypt(const BlowfishContext& context, std::uint32_t& left, std::uint32_t& right);
