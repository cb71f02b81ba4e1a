// SPDX-License-Identifier: MIT
// The Linux program's check of the Windows program for --windows: the digest over the file
// as opened, and the fixed places it is looked for in.
#include <gtest/gtest.h>

#include <openssl/sha.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/platform/input_file.h"
#include "terminal/windows_program_check.h"
#include "tests/support/random_bytes.h"
#include "tests/support/temp_dir.h"

using terminal::HasSha256;
using terminal::WindowsProgramPlaces;

namespace {

// OpenSSL's SHA-256 of bytes, as 64 lower-case hexadecimal digits: an oracle of its own.
std::string OracleSha256(const std::string& bytes)
{
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
    std::string hex;
    for (const unsigned char byte : digest) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", byte);
        hex += pair;
    }
    return hex;
}

struct DigestCase {
    const char* name;
    std::string bytes;      // the file as built
    std::string onDisk;     // the file as found ("" : as built)
    bool accepted;
};

void PrintTo(const DigestCase& row, std::ostream* out) { *out << row.name; }

class WindowsProgramDigestTest : public testing::TestWithParam<DigestCase> {};

TEST_P(WindowsProgramDigestTest, TakesOnlyTheFileBuilt)
{
    const DigestCase& row = GetParam();
    TempDir folder;
    const std::string path = folder / "quillpack.exe";
    WriteFile(path, row.onDisk.empty() ? row.bytes : row.onDisk);
    InputFile file;
    ASSERT_EQ(file.Open(path), InputFile::OpenResult::Opened);
    EXPECT_EQ(HasSha256(file, OracleSha256(row.bytes)), row.accepted);
}

const std::string Program = RandomBytes(300000, 17);

std::string WithByteChanged(std::string bytes, std::size_t at)
{
    bytes[at] = static_cast<char>(bytes[at] ^ 0x01);
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Files, WindowsProgramDigestTest,
    testing::Values(DigestCase{"TheFileBuilt", Program, "", true},
                    DigestCase{"OneByteChangedInTheLastPiece", Program,
                               WithByteChanged(Program, Program.size() - 1), false},
                    DigestCase{"OneByteChangedInTheFirstPiece", Program,
                               WithByteChanged(Program, 0), false},
                    DigestCase{"CutShort", Program, Program.substr(0, 65536), false},
                    DigestCase{"Lengthened", Program, Program + "MZ", false}),
    [](const testing::TestParamInfo<DigestCase>& info) { return std::string(info.param.name); });

TEST(WindowsProgramPlacesTest, BesideTheProgramThenItsInstalledFolder)
{
    EXPECT_EQ(WindowsProgramPlaces("/usr/bin/quillpack"),
              (std::vector<std::string>{"/usr/bin/quillpack.exe",
                                        "/usr/bin/../lib/quillpack/quillpack.exe"}));
}

}  // namespace
