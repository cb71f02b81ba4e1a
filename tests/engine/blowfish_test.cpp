// SPDX-License-Identifier: MIT
#ifdef QUILLPACK_OPENSSL_ORACLE
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/blowfish.h>
#endif

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "engine/blowfish/blowfish.h"

namespace {

std::vector<unsigned char> HexBytes(const std::string& hex)
{
    std::vector<unsigned char> bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<unsigned char>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

// A 64-bit block written as 16 hex digits: the left half is the first 8, big-endian.
std::uint32_t LeftOf(const std::string& block) { return std::stoul(block.substr(0, 8), nullptr, 16); }
std::uint32_t RightOf(const std::string& block) { return std::stoul(block.substr(8, 8), nullptr, 16); }

BlowfishContext Keyed(const std::vector<unsigned char>& key)
{
    BlowfishContext context;
    BlowfishInit(context, key.data(), static_cast<std::int32_t>(key.size()));
    return context;
}

struct Vector {
    const char* name;
    const char* key;
    const char* plain;
    const char* cipher;
};

void PrintTo(const Vector& vector, std::ostream* out) { *out << vector.name; }

class PublishedVector : public testing::TestWithParam<Vector> {};

TEST_P(PublishedVector, EnciphersToTheKnownBlockAndDeciphersBack)
{
    const Vector& vector = GetParam();
    const BlowfishContext context = Keyed(HexBytes(vector.key));

    std::uint32_t left = LeftOf(vector.plain);
    std::uint32_t right = RightOf(vector.plain);
    BlowfishEncrypt(context, left, right);
    EXPECT_EQ(left, LeftOf(vector.cipher));
    EXPECT_EQ(right, RightOf(vector.cipher));

    BlowfishDecrypt(context, left, right);
    EXPECT_EQ(left, LeftOf(vector.plain));
    EXPECT_EQ(right, RightOf(vector.plain));
}

INSTANTIATE_TEST_SUITE_P(
    Blowfish, PublishedVector,
    testing::Values(Vector{"ZeroKeyZeroBlock", "0000000000000000", "0000000000000000", "4EF997456198DD78"},
                    Vector{"OnesKeyOnesBlock", "FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
                    Vector{"HighKeyByteOnly", "3000000000000000", "1000000000000001", "7D856F9A613063F2"},
                    Vector{"CountingKey", "0123456789ABCDEF", "1111111111111111", "61F9C3802281B096"}),
    [](const testing::TestParamInfo<Vector>& info) { return std::string(info.param.name); });

#ifdef QUILLPACK_OPENSSL_ORACLE
// Only where OpenSSL is built for the target (not in the Windows cross build).
// OpenSSL's key schedule and block functions serve as an independent oracle. Its
// BF_set_key, like ours, counts only the first 72 key bytes, so lengths past 72 also
// check that the rest is ignored.
TEST(Blowfish, AgreesWithOpenSslOnRandomKeysAndBlocks)
{
    std::mt19937 random(20240517);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<std::uint32_t> word;

    for (int length = 1; length <= 100; ++length) {
        SCOPED_TRACE("key length " + std::to_string(length));
        std::vector<unsigned char> key(length);
        for (auto& b : key)
            b = static_cast<unsigned char>(byte(random));

        const BlowfishContext ours = Keyed(key);
        BF_KEY theirs;
        BF_set_key(&theirs, length, key.data());

        // The whole schedule, so that any wrong table word or pairing shows at once.
        ASSERT_TRUE(std::equal(std::begin(ours.P), std::end(ours.P), std::begin(theirs.P)));
        ASSERT_TRUE(std::equal(&ours.S[0][0], &ours.S[0][0] + 4 * 256, std::begin(theirs.S)));

        for (int block = 0; block < 4; ++block) {
            const std::uint32_t left = word(random);
            const std::uint32_t right = word(random);

            std::uint32_t l = left, r = right;
            BlowfishEncrypt(ours, l, r);
            BF_LONG data[2] = {left, right};
            BF_encrypt(data, &theirs);
            EXPECT_EQ(l, data[0]);
            EXPECT_EQ(r, data[1]);

            l = left, r = right;
            BlowfishDecrypt(ours, l, r);
            data[0] = left, data[1] = right;
            BF_decrypt(data, &theirs);
            EXPECT_EQ(l, data[0]);
            EXPECT_EQ(r, data[1]);
        }
    }
}

// An empty key folds no bytes into P: the schedule is that of one zero byte, whose mask
// is zero as well. (The verifier relies on this for passwords it is never given.)
TEST(Blowfish, EmptyKeyFoldsInNothing)
{
    BlowfishContext ours;
    const unsigned char none = 0;
    BlowfishInit(ours, &none, 0);
    BF_KEY theirs;
    BF_set_key(&theirs, 1, &none);
    EXPECT_TRUE(std::equal(std::begin(ours.P), std::end(ours.P), std::begin(theirs.P)));
    EXPECT_TRUE(std::equal(&ours.S[0][0], &ours.S[0][0] + 4 * 256, std::begin(theirs.S)));
}
#endif  // QUILLPACK_OPENSSL_ORACLE

}  // namespace
