// SPDX-License-Identifier: MIT
#include "engine/platform/input_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include "tests/support/temp_dir.h"

namespace {

TEST(InputFile, ReadsAnyRangeOfARegularFile)
{
    TempDir folder;
    WriteFile(folder / "data", "0123456789");
    InputFile file;
    ASSERT_EQ(file.Open(folder / "data"), InputFile::OpenResult::Opened);
    EXPECT_EQ(file.Size(), 10);
    char bytes[4] = {};
    ASSERT_TRUE(file.ReadAt(6, bytes, 4));
    EXPECT_EQ(std::string(bytes, 4), "6789");
    EXPECT_TRUE(file.ReadAt(10, bytes, 0));
}

struct Range {
    const char* name;
    std::int64_t offset;
    std::size_t length;
};

class InputFileRangeTest : public ::testing::TestWithParam<Range> {};

TEST_P(InputFileRangeTest, RefusesWhatLiesOutsideTheFile)
{
    TempDir folder;
    WriteFile(folder / "data", "0123456789");
    InputFile file;
    ASSERT_EQ(file.Open(folder / "data"), InputFile::OpenResult::Opened);
    char bytes[16];
    EXPECT_FALSE(file.ReadAt(GetParam().offset, bytes, GetParam().length));
}

INSTANTIATE_TEST_SUITE_P(Ranges, InputFileRangeTest,
                         ::testing::Values(Range{"past_the_end", 8, 3}, Range{"negative", -1, 1},
                                           Range{"beyond", 11, 0}, Range{"huge", 1, SIZE_MAX}),
                         [](const auto& info) { return std::string(info.param.name); });

// The size is the one at opening; a file that shrank since gives a failed read, never
// bytes that are not there.
TEST(InputFile, AFileThatShrankFailsItsRead)
{
    TempDir folder;
    WriteFile(folder / "data", std::string(4096, 'x'));
    InputFile file;
    ASSERT_EQ(file.Open(folder / "data"), InputFile::OpenResult::Opened);
    ASSERT_EQ(truncate((folder / "data").c_str(), 100), 0);
    char bytes[512];
    EXPECT_FALSE(file.ReadAt(0, bytes, sizeof bytes));
}

// Opening never waits: a FIFO without a writer is refused at once, as is a folder.
TEST(InputFile, RefusesWhatIsNotARegularFile)
{
    TempDir folder;
    std::filesystem::create_directory(folder / "sub");
    InputFile file;
#ifdef _WIN32
    // POSIX only: FIFOs and /dev/null; Windows' own null device in their place.
    EXPECT_EQ(file.Open("NUL"), InputFile::OpenResult::NotRegular);
#else
    ASSERT_EQ(mkfifo((folder / "fifo").c_str(), 0600), 0);
    EXPECT_EQ(file.Open(folder / "fifo"), InputFile::OpenResult::NotRegular);
    EXPECT_EQ(file.Open("/dev/null"), InputFile::OpenResult::NotRegular);
#endif
    EXPECT_EQ(file.Open(folder / "sub"), InputFile::OpenResult::NotRegular);
    EXPECT_EQ(file.Open(folder / "missing"), InputFile::OpenResult::Missing);
    EXPECT_FALSE(file.IsOpen());
}

// Why a path gave no regular file, in the system's words, for the faces to say.
struct OpenFailureCase {
    const char* name;
    const char* path;  // under the test's folder, which holds "sub" (a folder) and "file"
    bool saysWhy;
    const char* posixWords;  // strerror's, where saysWhy
};

void PrintTo(const OpenFailureCase& row, std::ostream* out) { *out << row.name; }

class InputFileOpenFailureTest : public testing::TestWithParam<OpenFailureCase> {};

TEST_P(InputFileOpenFailureTest, SaysWhyInTheSystemsWords)
{
    TempDir folder;
    std::filesystem::create_directory(folder / "sub");
    { std::ofstream(folder / "file") << "x"; }
    InputFile file;
    file.Open(folder / "missing");
    file.Open(folder / GetParam().path);
    EXPECT_EQ(!file.OpenFailure().empty(), GetParam().saysWhy) << file.OpenFailure();
#ifndef _WIN32
    EXPECT_EQ(file.OpenFailure(), GetParam().posixWords);
#endif
}

const OpenFailureCase OpenFailures[] = {
    {"Missing", "missing", true, "No such file or directory"},
    {"UnderAFile", "file/inside", true, "Not a directory"},
#ifndef _WIN32
    {"AFolder", "sub", true, "Is a directory"},
#endif
    // A failure before is not carried over to a file that opens.
    {"ARegularFile", "file", false, ""},
};

INSTANTIATE_TEST_SUITE_P(Paths, InputFileOpenFailureTest, testing::ValuesIn(OpenFailures),
                         [](const testing::TestParamInfo<OpenFailureCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
