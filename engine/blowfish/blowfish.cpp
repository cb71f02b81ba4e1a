// SPDX-License-Identifier: MIT
#include "engine/blowfish/blowfish.h"

#include <cstring>
#include <utility>

#include "engine/blowfish/blowfish_tables.h"

namespace {

constexpr int Rounds = 16;

std::uint32_t F(const BlowfishContext& context, std::uint32_t x)
{
    return ((context.S[0][x >> 24] + context.S[1][(x >> 16) & 0xFF]) ^
            context.S[2][(x >> 8) & 0xFF]) +
           context.S[3][x & 0xFF];
}

}  // namespace

void BlowfishInit(BlowfishContext& context, const unsigned char* key, std::int32_t keyLength)
{
    static_assert(sizeof context.S == sizeof BlowfishInitialS, "S-boxes differ in size");
    std::memcpy(context.S, BlowfishInitialS, sizeof context.S);

    // The key, taken cyclically from its first byte, is folded into P four bytes per
    // word, most significant byte first. An empty key folds in nothing.
    std::int32_t position = 0;
    for (int i = 0; i < Rounds + 2; ++i) {
        std::uint32_t mask = 0;
        if (keyLength > 0) {
            for (int byte = 0; byte < 4; ++byte) {
                mask = (mask << 8) | key[position];
                if (++position == keyLength)
                    position = 0;
            }
        }
        context.P[i] = BlowfishInitialP[i] ^ mask;
    }

    // One running block, enciphered 521 times, replaces P and then the S-boxes in pairs.
    std::uint32_t left = 0;
    std::uint32_t right = 0;
    for (int i = 0; i < Rounds + 2; i += 2) {
        BlowfishEncrypt(context, left, right);
        context.P[i] = left;
        context.P[i + 1] = right;
    }
    for (auto& box : context.S) {
        for (int i = 0; i < 256; i += 2) {
            BlowfishEncrypt(context, left, right);
            box[i] = left;
            box[i + 1] = right;
        }
    }
}

void BlowfishEncrypt(const BlowfishContext& context, std::uint32_t& left, std::uint32_t& right)
{
    std::uint32_t l = left;
    std::uint32_t r = right;
    for (int i = 0; i < Rounds; ++i) {
        l ^= context.P[i];
        r ^= F(context, l);
        std::swap(l, r);
    }
    std::swap(l, r);  // the last round does not swap
    right = r ^ context.P[Rounds];
    left = l ^ context.P[Rounds + 1];
}

void BlowfishDecrypt(const BlowfishContext& context, std::uint32_t& left, std::uint32_t& right)
{
    std::uint32_t l = left;
    std::uint32_t r = right;
    for (int i = Rounds + 1; i > 1; --i) {
        l ^= context.P[i];
        r ^= F(context, l);
        std::swap(l, r);
    }
    std::swap(l, r);
    right = r ^ context.P[1];
    left = l ^ context.P[0];
}
