// SPDX-License-Identifier: MIT
// The password read from a file: its first line, and never more than PasswordLimit bytes
// of it, whatever the file holds or however long it goes on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <random>
#include <string>

#include "terminal/platform/password_input.h"

namespace {

using terminal::platform::PasswordLimit;
using terminal::platform::PasswordRead;

struct PasswordFileCase {
    const char* name;
    std::string content;
    PasswordRead read;
    std::string password;  // when Read
};

void PrintTo(const PasswordFileCase& row, std::ostream* out) { *out << row.name; }

class PasswordFileTest : public testing::TestWithParam<PasswordFileCase> {};

TEST_P(PasswordFileTest, TakesTheFirstLineUpToTheLimit)
{
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() /
        ("quillpack-password-" + std::string(GetParam().name) + "-" +
         std::to_string(std::random_device{}()));
    std::ofstream(file, std::ios::binary) << GetParam().content;
    seal::LockedText password(terminal::platform::PasswordRoom);
    std::string error;
    const PasswordRead read = terminal::platform::ReadPasswordFile(file.string(), password, error);
    std::filesystem::remove(file);
    ASSERT_EQ(read, GetParam().read) << error;
    if (read == PasswordRead::Read) {
        EXPECT_EQ(password.View(), GetParam().password);
    } else {
        EXPECT_TRUE(password.View().empty()) << "nothing of a refused read is kept";
    }
}

const std::string Longest(PasswordLimit, 'x');
// Another letter than in Longest, so bytes taken from past the first line would show in the
// password.
const std::string More(1024 * 1024, 'y');

// The line ending does not count towards the limit: Longest is accepted before a line feed, before
// CR LF and at the end of the file. Longest and More must stay defined above, because these
// objects are initialised in the order of their definitions.
const PasswordFileCase PasswordFiles[] = {
    {"LongestLine", Longest + "\n" + More, PasswordRead::Read, Longest},
    {"LongestLineWithCrLf", Longest + "\r\n" + More, PasswordRead::Read, Longest},
    {"LongestLineAtTheEnd", Longest, PasswordRead::Read, Longest},
    {"OneByteTooMany", Longest + "x\n", PasswordRead::TooLong, ""},
    {"OneByteTooManyBeforeCrLf", Longest + "x\r\n", PasswordRead::TooLong, ""},
    {"NoLineFeedAtAll", More, PasswordRead::TooLong, ""},
    {"ShortLineThenMore", "correct horse\n" + More, PasswordRead::Read, "correct horse"},
};

INSTANTIATE_TEST_SUITE_P(Files, PasswordFileTest, testing::ValuesIn(PasswordFiles),
                         [](const testing::TestParamInfo<PasswordFileCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(PasswordFile, EndlessDeviceEndsAtTheLimit)
{
    seal::LockedText password(terminal::platform::PasswordRoom);
    std::string error;
    EXPECT_EQ(terminal::platform::ReadPasswordFile("/dev/zero", password, error),
              PasswordRead::TooLong);
}

}  // namespace
