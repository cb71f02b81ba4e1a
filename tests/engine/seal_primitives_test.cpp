// SPDX-License-Identifier: MIT
// The primitives as the engine calls them, against answers that are not libsodium's own:
// ChaCha20-Poly1305 against RFC 8439's AEAD vector (section 2.8.2), Argon2id with the
// writer's parameters (3 passes, 64 MiB, one lane, no secret) against Debian's `argon2`
// command, run here (for the Windows build, by the build machine); and the chunk layout's
// lengths.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/seal/aead.h"
#include "engine/seal/archive_key.h"
#include "engine/seal/chunk_seal.h"
#include "engine/seal/sealing_scheme.h"

namespace {

// Checks the sealing primitives from the smallest call upwards: one AEAD call, the derivation of a
// key from a password, then a whole stream cut into chunks. FromHex turns written answers into the
// bytes the calls take, and ToHex turns results back, so that most comparisons of bytes are
// between readable strings. Key derivation is compared with OracleArgon2id, whose body is chosen
// at build time: a lookup in a table or a run of the command. Further rows pin the limits on
// derivation parameters and the arithmetic between stream and sealed lengths.
std::vector<unsigned char> FromHex(const std::string& hex)
{
    std::vector<unsigned char> bytes;
    // Comparing i + 1 with the size, not i with size - 1, keeps the unsigned bound from wrapping
    // on an empty string. An odd last digit is dropped, and a pair such as "zz" makes std::stoi
    // throw.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

// Writes the high four bits first, so 0xd3 gives "d3". The digits are lower case because results
// are compared as plain strings with the vector and the command's output.
std::string ToHex(const unsigned char* bytes, std::size_t length)
{
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (std::size_t i = 0; i < length; ++i) {
        hex += digits[bytes[i] >> 4];
        hex += digits[bytes[i] & 15];
    }
    return hex;
}

// 114 bytes long, so that with the 16-byte tag the sealed form below has 130.
const std::string Rfc8439Plain =
    "Ladies and Gentlemen of the class of '99: If I could offer you only one tip for the "
    "future, sunscreen would be it.";
const std::string Rfc8439Sealed =
    "d31a8d34648e60db7b86afbc53ef7ec2a4aded51296e08fea9e2b5a736ee62d63dbea45e8ca967128"
    "2fafb69da92728b1a71de0a9e060b2905d6a5b67ecd3b3692ddbd7f2d778b8c9803aee328091b58fab3"
    "24e4fad675945585808b4831d7bc3ff4def08e4b7a9de576d26586cec64b6116"
    "1ae10b594f09e26a7e902ecbd0600691";  // the tag

// The inputs both AEAD tests share. The nonce has the 12 bytes of the RFC's construction: a 4-byte
// constant, then an 8-byte initialization vector.
struct Rfc8439 {
    std::vector<unsigned char> key = FromHex(
        "808182838485868788898a8b8c8d8e8f909192939495969798999a9b9c9d9e9f");
    std::vector<unsigned char> nonce = FromHex("070000004041424344454647");
    std::vector<unsigned char> data = FromHex("50515253c0c1c2c3c4c5c6c7");
};

TEST(Aead, SealsRfc8439Vector)
{
    const Rfc8439 v;
    // AeadSeal puts the tag right behind the ciphertext, so the buffer needs room for both.
    std::vector<unsigned char> out(Rfc8439Plain.size() + seal::TagSize);
    seal::AeadSeal(v.key.data(), v.nonce.data(), v.data.data(), v.data.size(),
                   reinterpret_cast<const unsigned char*>(Rfc8439Plain.data()), Rfc8439Plain.size(),
                   out.data());
    EXPECT_EQ(ToHex(out.data(), out.size()), Rfc8439Sealed);
}

TEST(Aead, OpensRfc8439VectorAndRefusesAnyChange)
{
    const Rfc8439 v;
    const std::vector<unsigned char> sealed = FromHex(Rfc8439Sealed);
    std::vector<unsigned char> out(sealed.size() - seal::TagSize);
    ASSERT_TRUE(seal::AeadOpen(v.key.data(), v.nonce.data(), v.data.data(), v.data.size(),
                               sealed.data(), sealed.size(), out.data()));
    EXPECT_EQ(std::string(out.begin(), out.end()), Rfc8439Plain);
    // Of the 130 sealed bytes these are the first and the middle one (65), both ciphertext, and
    // the last (129), which belongs to the tag.
    for (const std::size_t at : {std::size_t{0}, sealed.size() / 2, sealed.size() - 1}) {
        std::vector<unsigned char> changed = sealed;
        changed[at] ^= 0x01;
        EXPECT_FALSE(seal::AeadOpen(v.key.data(), v.nonce.data(), v.data.data(), v.data.size(),
                                    changed.data(), changed.size(), out.data()))
            << "byte " << at;
        // On the first turn out still holds the text of the successful open above, so zeros here
        // show that a failed open overwrites the buffer and doesn't merely leave it alone.
        EXPECT_EQ(out, std::vector<unsigned char>(out.size(), 0)) << "nothing of a failed open";
    }
    std::vector<unsigned char> otherData = v.data;
    // The associated data is not part of the sealed bytes, yet the tag covers it: a changed bit
    // there must fail although ciphertext and tag are intact.
    otherData[0] ^= 0x80;
    EXPECT_FALSE(seal::AeadOpen(v.key.data(), v.nonce.data(), otherData.data(), otherData.size(),
                                sealed.data(), sealed.size(), out.data()));
}

#ifdef QUILLPACK_ARGON2_ANSWERS
#include "argon2_answers.h"

// The `argon2` command's answer for password and salt, computed by the build machine
// (tests/engine/argon2_answers.sh) for a build whose tests run under Wine.
std::string OracleArgon2id(const std::string& password, const std::string& salt)
{
    for (const Argon2Answer& answer : Argon2Answers)
        if (password == answer.password && salt == answer.salt)
            return answer.key;
    // An empty answer fails the caller's check for 64 digits, so a row added without its table
    // entry shows up as a failure.
    return std::string();
}
#else
// The `argon2` command's raw output for password and salt with the writer's parameters
// (-m 16: 2^16 KiB = 64 MiB; -p 1: one lane).
std::string OracleArgon2id(const std::string& password, const std::string& salt)
{
    // Both values stand between single quotes in the shell command, so no row may contain one.
    // printf '%s' adds no newline, which would otherwise be hashed as part of the password. -l 32
    // asks for a 32-byte key and -r for its bare hex digits.
    const std::string command = "printf '%s' '" + password + "' | argon2 '" + salt +
                                "' -id -t 3 -m 16 -p 1 -l 32 -r 2>/dev/null";
    // The deleter runs pclose on every way out, and is not called when popen gave null.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe)
        return std::string();
    char line[256] = {};
    const bool got = std::fgets(line, sizeof line, pipe.get()) != nullptr;
    // If the command is absent, the shell's complaint goes to /dev/null and fgets reads nothing;
    // the text stays empty and the caller's length check reports it.
    std::string text = got ? line : "";
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}
#endif

struct Argon2Row {
    const char* name;
    std::string password;
    std::string salt;  // 16 printable bytes, so that the command takes it as they are
};

class Argon2idAgainstOracle : public ::testing::TestWithParam<Argon2Row> {};

// Derives the key with seal::WriterKdf while the oracle has its parameters written out, so a
// change to WriterKdf needs the same change in the command and in the table of answers.
TEST_P(Argon2idAgainstOracle, GivesTheCommandsKey)
{
    const Argon2Row& row = GetParam();
    const std::string expected = OracleArgon2id(row.password, row.salt);
    // 32 key bytes make 64 hex digits. The check comes before the derivation so that a missing
    // answer is told apart from a wrong key.
    ASSERT_EQ(expected.size(), 64u) << "the argon2 command (Debian's package argon2) must run";
    ASSERT_EQ(row.salt.size(), seal::SaltSize);
    seal::Salt salt;
    // std::string::copy adds no terminator and copies no more than the string has; the length
    // check above ensures that the whole salt is filled.
    row.salt.copy(reinterpret_cast<char*>(salt.bytes), seal::SaltSize);
    unsigned char master[seal::KeySize] = {};
    ASSERT_TRUE(seal::DerivePasswordKey(row.password, salt, seal::WriterKdf, master));
    EXPECT_EQ(ToHex(master, sizeof master), expected);
}

// The names become part of the test names, so they must be distinct and made of letters, digits or
// underscores. The Utf8 row covers password bytes above 0x7f; its escapes end where they should
// because 's' and 'r' are not hex digits.
INSTANTIATE_TEST_SUITE_P(
    WriterParameters, Argon2idAgainstOracle,
    ::testing::Values(Argon2Row{"Short", "pw", "saltsaltsaltsalt"},
                      Argon2Row{"Phrase", "correct horse battery staple", "0123456789abcdef"},
                      Argon2Row{"Utf8", "p\xc3\xa4ssw\xc3\xb6rd", "Quillpack salt!!"}),
    [](const ::testing::TestParamInfo<Argon2Row>& info) { return info.param.name; });

TEST(WriterKdf, IsArgon2idWithThreePassesOver64MiB)
{
    EXPECT_EQ(seal::WriterKdf.passes, 3u);
    EXPECT_EQ(seal::WriterKdf.memoryBytes, std::uint64_t{64} << 20);
    EXPECT_TRUE(seal::Acceptable(seal::WriterKdf));
}

struct CapRow {
    const char* name;
    seal::KdfParameters parameters;
    seal::KdfVerdict verdict;
};

class KdfCaps : public ::testing::TestWithParam<CapRow> {};

// Memory and the product of passes and memory are limited separately. 12 passes over 64 MiB make
// exactly 768 MiB and are accepted, 13 make 832 and are not; 40 passes over 19 MiB make 760, 41
// make 779. Two passes just above 256 MiB stay far below the product's limit, so that row is
// refused by the memory cap alone.
TEST_P(KdfCaps, BoundWhatAnArchiveMayAskFor)
{
    EXPECT_EQ(seal::Judge(GetParam().parameters), GetParam().verdict);
    // Judge and Acceptable must agree on each row, whichever of the two a caller asks.
    EXPECT_EQ(seal::Acceptable(GetParam().parameters),
              GetParam().verdict == seal::KdfVerdict::Acceptable);
}

// 64 bits wide, so that the rows' products are computed without overflow.
constexpr std::uint64_t MiB = std::uint64_t{1} << 20;
using seal::KdfVerdict;

// Between a floor of 2 passes over 19 MiB and a ceiling of 4 times the writer's cost
// (3 passes over 64 MiB: 768 MiB over all passes) and 256 MiB.
INSTANTIATE_TEST_SUITE_P(
    Reader, KdfCaps,
    ::testing::Values(CapRow{"TenPasses", {10, 64 * MiB}, KdfVerdict::Acceptable},
                      CapRow{"ElevenPasses", {11, 64 * MiB}, KdfVerdict::Acceptable},
                      CapRow{"TwelvePassesFourTimesTheWriters", {12, 64 * MiB}, KdfVerdict::Acceptable},
                      CapRow{"ThirteenPasses", {13, 64 * MiB}, KdfVerdict::TooCostly},
                      CapRow{"ThreePassesOver256MiB", {3, 256 * MiB}, KdfVerdict::Acceptable},
                      CapRow{"FourPassesOver256MiB", {4, 256 * MiB}, KdfVerdict::TooCostly},
                      CapRow{"AboveTheMemoryCap", {2, 256 * MiB + 1024}, KdfVerdict::TooCostly},
                      CapRow{"OneGiB", {3, std::uint64_t{1} << 30}, KdfVerdict::TooCostly},
                      CapRow{"AboveOneGiB", {3, (std::uint64_t{1} << 30) + 1024}, KdfVerdict::TooCostly},
                      CapRow{"FortyPassesOfTheFloor", {40, 19 * MiB}, KdfVerdict::Acceptable},
                      CapRow{"FortyOnePassesOfTheFloor", {41, 19 * MiB}, KdfVerdict::TooCostly},
                      CapRow{"MostPassesThereAre", {0xffffffffu, 19 * MiB}, KdfVerdict::TooCostly},
                      CapRow{"TheFloor", {2, 19 * MiB}, KdfVerdict::Acceptable},
                      CapRow{"OnePass", {1, 64 * MiB}, KdfVerdict::TooWeak},
                      CapRow{"NoPass", {0, 64 * MiB}, KdfVerdict::TooWeak},
                      CapRow{"BelowTheFloorsMemory", {3, 19 * MiB - 1024}, KdfVerdict::TooWeak},
                      CapRow{"LibsodiumsLeast", {1, 8192}, KdfVerdict::TooWeak},
                      CapRow{"BelowLibsodiumsLeast", {3, 4096}, KdfVerdict::TooWeak}),
    [](const ::testing::TestParamInfo<CapRow>& info) { return info.param.name; });

struct LengthRow {
    const char* name;
    std::uint64_t stream;
    std::uint64_t sealed;
};

class ChunkLengths : public ::testing::TestWithParam<LengthRow> {};

// Each chunk of 65536 bytes grows by a 16-byte tag to 65552, and a shorter last chunk grows by the
// same 16. So 65537 bytes seal to 65552 + 17, and the way back needs the total length only.
TEST_P(ChunkLengths, FindEveryChunkWithoutATable)
{
    const LengthRow& row = GetParam();
    EXPECT_EQ(seal::SealedLength(row.stream), row.sealed);
    EXPECT_EQ(seal::StreamLength(row.sealed), row.stream);
}

// An empty stream still has one chunk, a bare tag of 16 bytes. A stream of exactly three chunks
// gets no empty fourth one.
INSTANTIATE_TEST_SUITE_P(
    Layout, ChunkLengths,
    ::testing::Values(LengthRow{"Empty", 0, 16}, LengthRow{"OneByte", 1, 17},
                      LengthRow{"OneChunk", 65536, 65552},
                      LengthRow{"ChunkAndAByte", 65537, 65552 + 17},
                      LengthRow{"ThreeChunks", 3 * 65536, 3 * 65552}),
    [](const ::testing::TestParamInfo<LengthRow>& info) { return info.param.name; });

TEST(ChunkLengths, RefuseLengthsNoStreamSealsTo)
{
    // 0 and 15 are too short for even one tag, and so are the 3 bytes left over in 65552 + 3. In
    // 65552 + 16 the rest is a tag over nothing, which is valid only as the single chunk of an
    // empty stream.
    for (const std::uint64_t sealed : {std::uint64_t{0}, std::uint64_t{15}, std::uint64_t{65552 + 16},
                                       std::uint64_t{65552 + 3}})
        EXPECT_FALSE(seal::StreamLength(sealed)) << sealed;
}

// A stream comes back only as it was sealed: under its key, context and entry.
TEST(SealStream, OpensOnlyUnderItsBinding)
{
    const std::vector<unsigned char> key(seal::KeySize, 7);
    const std::vector<unsigned char> otherKey(seal::KeySize, 8);
    std::string stream;
    // 200000 bytes make three full chunks and a fourth of 3392. The pattern repeats every 251
    // bytes, which does not divide 65536, so the chunks differ from one another.
    for (int i = 0; i < 200000; ++i)
        stream += static_cast<char>(i * 31 % 251);
    const seal::ChunkBinding binding{key.data(), "salt of archive", 4};
    const std::string sealed = seal::SealStream(binding, stream);
    ASSERT_EQ(sealed.size(), seal::SealedLength(stream.size()));
    EXPECT_EQ(seal::OpenStream(binding, sealed), stream);
    // Each of the three calls changes one part of the binding and keeps the other two, so each
    // part is shown to matter by itself.
    EXPECT_FALSE(seal::OpenStream({otherKey.data(), binding.context, 4}, sealed));
    EXPECT_FALSE(seal::OpenStream({key.data(), "salt of another", 4}, sealed));
    EXPECT_FALSE(seal::OpenStream({key.data(), binding.context, 5}, sealed));
    // Cut after whole chunks: the new last chunk was not sealed as the last.
    EXPECT_FALSE(seal::OpenStream(binding, sealed.substr(0, 2 * seal::SealedChunkSize)));
}

}  // namespace
