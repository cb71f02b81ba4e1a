// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "engine/archive_engine.h"
#include "engine/blowfish/blowfish.h"
#include "engine/format/archive_format.h"
#include "tests/support/archive_image.h"
#include "tests/support/message_recorder.h"
#include "tests/support/small_program.h"
#include "tests/support/temp_dir.h"

namespace {

// An engine over a small program as its self image; the verifier needs nothing of the image
// except when the test builds an archive of its own.
class VerifierTest : public testing::Test {
protected:
    void TearDown() override { EXPECT_TRUE(recorder.messages.empty()); }

    std::vector<std::uint32_t> Verifier(const std::string& password)
    {
        std::vector<std::uint32_t> words;
        EXPECT_EQ(engine.MakeVerifier(password, words), 0);
        EXPECT_EQ(words.size(), 2u);
        return words;
    }

    // Lays the words out as in an archive (left word first, right word after it) and
    // checks the password against them, locations handed over right then left.
    std::int16_t Check(const std::string& password, const std::vector<std::uint32_t>& words)
    {
        unsigned char stored[format::VerifierSize];
        format::StoreWord(words.at(0), stored);
        format::StoreWord(words.at(1), stored + format::VerifierWordSize);
        return engine.CheckPassword(password, {stored + format::VerifierWordSize, stored});
    }

    static std::string SmallSelfImage(const TempDir& dir)
    {
        const std::string path = dir / "self";
        WriteFile(path, SmallProgram());
        return path;
    }

    TempDir dir;
    MessageRecorder recorder;
    ArchiveEngine engine{recorder, SmallSelfImage(dir)};
};

// The block as the test's own Blowfish enciphers it, keyed with the password's bytes.
std::vector<std::uint32_t> Enciphered(const std::string& key, std::uint32_t left, std::uint32_t right)
{
    BlowfishContext context;
    BlowfishInit(context, reinterpret_cast<const unsigned char*>(key.data()),
                 static_cast<std::int32_t>(key.size()));
    BlowfishEncrypt(context, left, right);
    return {left, right};
}

struct Password {
    const char* name;
    std::string text;
};

void PrintTo(const Password& password, std::ostream* out) { *out << password.name; }

std::string PrintName(const testing::TestParamInfo<Password>& info) { return info.param.name; }

class RoundTrip : public VerifierTest, public testing::WithParamInterface<Password> {};

TEST_P(RoundTrip, VerifierAcceptsItsOwnPassword)
{
    const std::string& password = GetParam().text;
    EXPECT_EQ(Check(password, Verifier(password)), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Verifier, RoundTrip,
    testing::Values(Password{"EightLetters", "password"},
                    Password{"Punctuation", "!x#$%&'()*+,-./"},
                    Password{"HighBytes", "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC\xFF\x80"},
                    Password{"LongerThanTheKey", std::string(100, 'k') + "end"},
                    Password{"ZeroBytesInside", std::string("ab\0cd\0ef", 8)}),
    PrintName);

// Each of these differs from "correct horse" in one way that the verifier must notice.
class WrongPassword : public VerifierTest, public testing::WithParamInterface<Password> {};

TEST_P(WrongPassword, IsRefused)
{
    EXPECT_EQ(Check(GetParam().text, Verifier("correct horse")), -1);
}

INSTANTIATE_TEST_SUITE_P(
    Verifier, WrongPassword,
    testing::Values(Password{"SecondByteDiffers", "cxrrect horse"},
                    Password{"LastButOneByteDiffers", "correct horxe"},
                    Password{"OnlyTheKeyDiffers", "xorrect horse"},
                    Password{"OneByteLonger", "correct horsee"}),
    PrintName);

// The key depends only on the 72 bytes the password yields when repeated, the halves only
// on its second and last-but-one bytes: passwords agreeing in these open each other's
// archives.
struct Pair {
    const char* name;
    std::string first;
    std::string second;
};

void PrintTo(const Pair& pair, std::ostream* out) { *out << pair.name; }

class Interchangeable : public VerifierTest, public testing::WithParamInterface<Pair> {};

TEST_P(Interchangeable, EachOpensTheOthersArchive)
{
    const Pair& pair = GetParam();
    ASSERT_NE(pair.first, pair.second);
    EXPECT_EQ(Check(pair.second, Verifier(pair.first)), 0);
    EXPECT_EQ(Check(pair.first, Verifier(pair.second)), 0);
}

// 72 different bytes: the whole key of any password that begins with them.
std::string Common72()
{
    std::string bytes;
    for (int i = 0; i < 72; ++i)
        bytes += static_cast<char>('!' + i);
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Verifier, Interchangeable,
    testing::Values(Pair{"EightBytesAndTheSameTwice", "s3cr3tPw", "s3cr3tPws3cr3tPw"},
                    Pair{"LongOnesAgreeingInKeyAndLastButOne", Common72() + "tailQw", Common72() + "otherQz"}),
    [](const testing::TestParamInfo<Pair>& info) { return std::string(info.param.name); });

// Character value: the byte as signed 8 bits, widened, minus 48. The second byte gives the
// right half and the last-but-one byte the left half, before enciphering; MakeVerifier
// hands over the enciphered left half first.
struct CharacterValue {
    const char* name;
    char byte;
    std::uint32_t value;
};

void PrintTo(const CharacterValue& value, std::ostream* out) { *out << value.name; }

class CharacterValues : public VerifierTest, public testing::WithParamInterface<CharacterValue> {};

TEST_P(CharacterValues, EnterBothHalvesSignExtended)
{
    const CharacterValue& c = GetParam();
    const std::string rightOnly = std::string("k") + c.byte + "pqrsXz";
    EXPECT_EQ(Verifier(rightOnly), Enciphered(rightOnly, 'X' - 48, c.value));

    const std::string leftOnly = std::string("kXpqrs") + c.byte + "z";
    EXPECT_EQ(Verifier(leftOnly), Enciphered(leftOnly, c.value, 'X' - 48));

    EXPECT_EQ(Check(rightOnly, Verifier(rightOnly)), 0);
    EXPECT_EQ(Check(leftOnly, Verifier(leftOnly)), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Verifier, CharacterValues,
    testing::Values(CharacterValue{"Digit0", '0', 0u}, CharacterValue{"UpperA", 'A', 17u},
                    CharacterValue{"LowerA", 'a', 49u},
                    CharacterValue{"Exclamation", '!', 0xFFFFFFF1u},
                    CharacterValue{"Byte7F", '\x7F', 79u},
                    CharacterValue{"Byte80", '\x80', 0xFFFFFF50u},
                    CharacterValue{"ByteE9", '\xE9', 0xFFFFFFB9u},
                    CharacterValue{"ByteFF", '\xFF', 0xFFFFFFCFu}),
    [](const testing::TestParamInfo<CharacterValue>& info) { return std::string(info.param.name); });

// In the file the left word lies 8 bytes before the index area and the right word 4 bytes
// before it; LocateVerifier reads them from the image and CheckPassword takes them in the
// order right, then left.
TEST_F(VerifierTest, ReadsTheWordsFromTheImageRightThenLeft)
{
    const std::string password = "order matters";
    const std::vector<std::uint32_t> words = Verifier(password);
    ASSERT_NE(words[0], words[1]);
    const std::string archivePath = dir / "archive";
    WriteFile(archivePath, AssembleArchive(SmallProgram(), "", words[0], words[1], IndexText("")));

    ArchiveEngine archive(recorder, archivePath);
    ASSERT_EQ(archive.ProbeIndex(), 0);
    std::vector<const unsigned char*> locations;
    archive.LocateVerifier(locations);
    ASSERT_EQ(locations.size(), 2u);
    const unsigned char* right = locations[0];
    const unsigned char* left = locations[1];
    EXPECT_EQ(format::LoadWord(left), words[0]);
    EXPECT_EQ(format::LoadWord(right), words[1]);
    EXPECT_EQ(archive.CheckPassword(password, {right, left}), 0);
    EXPECT_EQ(archive.CheckPassword(password, {left, right}), -1);
    EXPECT_EQ(archive.CheckPassword("order mattersx", {right, left}), -1);
}

TEST_F(VerifierTest, AppendsToWhatTheListHolds)
{
    std::vector<std::uint32_t> words = {7u};
    EXPECT_EQ(engine.MakeVerifier("password", words), 0);
    const std::vector<std::uint32_t> alone = Verifier("password");
    EXPECT_EQ(words, (std::vector<std::uint32_t>{7u, alone[0], alone[1]}));
}

// Passwords shorter than two bytes never reach the engine, but stay well defined: a
// position outside the password reads as a zero byte (value -48), an empty password keys
// with no bytes, and the round trip holds.
TEST_F(VerifierTest, PasswordsShorterThanTwoBytesStayWellDefined)
{
    const std::uint32_t zeroByte = 0xFFFFFFD0u;
    EXPECT_EQ(Verifier(""), Enciphered("", zeroByte, zeroByte));
    EXPECT_EQ(Verifier("x"), Enciphered("x", zeroByte, zeroByte));
    EXPECT_EQ(Check("", Verifier("")), 0);
    EXPECT_EQ(Check("x", Verifier("x")), 0);
    EXPECT_EQ(Check("y", Verifier("x")), -1);
    EXPECT_EQ(Check("x", Verifier("")), -1);
}

TEST_F(VerifierTest, FewerThanTwoLocationsAreRefused)
{
    const unsigned char stored[format::VerifierSize] = {};
    EXPECT_EQ(engine.CheckPassword("password", {}), -1);
    EXPECT_EQ(engine.CheckPassword("password", {stored}), -1);
}

}  // namespace
