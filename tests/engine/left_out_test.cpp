// SPDX-License-Identifier: MIT
// Why the writer's result says each input was left out, as the writer decided it: one
// row per kind of input that an archive does not take, beside a file that it stores.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/archive_engine.h"
#include "tests/support/message_recorder.h"
#include "tests/support/progress_recorder.h"
#include "tests/support/temp_dir.h"

namespace {

struct LeftOutRow {
    const char* name;
    // Makes the input in folder and gives its path as the list names it.
    std::function<std::string(const std::string& folder)> make;
    bool windowsNames;
    // The path the result names, relative to folder.
    const char* leftOut;
    LeftOutReason reason;
};

void PrintTo(const LeftOutRow& row, std::ostream* out) { *out << row.name; }

class LeftOutTest : public testing::TestWithParam<LeftOutRow> {
protected:
    LeftOutTest() { WriteFile(dir / "self-image", std::string(2000, 'S')); }

    TempDir dir;
    MessageRecorder messages;
    ProgressRecorder progress;
};

TEST_P(LeftOutTest, SaysWhyAnInputIsLeftOut)
{
    const LeftOutRow& row = GetParam();
    const std::string inputs = dir / "inputs";
    std::filesystem::create_directory(inputs);
    WriteFile(inputs + "/stored.txt", "stored");
    const std::string input = row.make(inputs);

    ArchiveEngine engine(messages, dir / "self-image");
    BuildOptions options;
    options.windowsNames = row.windowsNames;
    const BuildResult result =
        engine.Build({inputs + "/stored.txt", input}, dir / "archive", "pw", &progress, options);
    ASSERT_EQ(result.status, BuildStatus::Written);
    ASSERT_EQ(result.leftOut.size(), 1u);
    EXPECT_EQ(result.leftOut[0].path, inputs + "/" + row.leftOut);
    EXPECT_EQ(result.leftOut[0].reason, row.reason);
    EXPECT_TRUE(result.leftOut[0].takenBy.empty());
    EXPECT_TRUE(result.systemReason.empty());
}

std::string Plain(const std::string& path)
{
    WriteFile(path, "content");
    return path;
}

std::string Fifo(const std::string& path)
{
    EXPECT_EQ(mkfifo(path.c_str(), 0600), 0);
    return path;
}

const LeftOutRow Rows[] = {
    {"NothingThere", [](const std::string& in) { return in + "/missing"; }, false, "missing",
     LeftOutReason::Missing},
    {"AFifoNamed", [](const std::string& in) { return Fifo(in + "/fifo"); }, false, "fifo",
     LeftOutReason::NotRegular},
    {"AFifoInAFolder",
     [](const std::string& in) {
         std::filesystem::create_directory(in + "/folder");
         Fifo(in + "/folder/fifo");
         return in + "/folder";
     },
     false, "folder/fifo", LeftOutReason::NotAFile},
    {"ATabInItsName", [](const std::string& in) { return Plain(in + "/tab\tname"); }, false,
     "tab\tname", LeftOutReason::TabOrLineFeedInName},
    {"ALineFeedInAFoldersItem",
     [](const std::string& in) {
         std::filesystem::create_directory(in + "/folder");
         Plain(in + "/folder/line\nfeed");
         return in + "/folder";
     },
     false, "folder/line\nfeed", LeftOutReason::TabOrLineFeedInName},
    {"AControlCharacterInItsName", [](const std::string& in) { return Plain(in + "/bell\a"); },
     false, "bell\a", LeftOutReason::UnstorableName},
    {"ANameWindowsCannotHold", [](const std::string& in) { return Plain(in + "/a:b"); }, true,
     "a:b", LeftOutReason::WindowsCannotHoldName},
    {"TheStoredPathRuleComesBeforeWindowsRule",
     [](const std::string& in) { return Plain(in + "/bell\a"); }, true, "bell\a",
     LeftOutReason::UnstorableName},
};

INSTANTIATE_TEST_SUITE_P(Writer, LeftOutTest, testing::ValuesIn(Rows),
                         [](const testing::TestParamInfo<LeftOutRow>& info) {
                             return std::string(info.param.name);
                         });

TEST(LeftOutNameTest, ANameTakenSaysWhichInputHasIt)
{
    TempDir dir;
    WriteFile(dir / "self-image", std::string(2000, 'S'));
    std::filesystem::create_directories(dir / "d1");
    std::filesystem::create_directories(dir / "d2");
    WriteFile(dir / "d1/x", "first");
    WriteFile(dir / "d2/x", "second");
    MessageRecorder messages;
    ProgressRecorder progress;
    ArchiveEngine engine(messages, dir / "self-image");

    const BuildResult result = engine.Build({dir / "d1/x", dir / "d2/x"}, dir / "archive", "pw",
                                            &progress, BuildOptions{});
    ASSERT_EQ(result.status, BuildStatus::Written);
    ASSERT_EQ(result.leftOut.size(), 1u);
    EXPECT_EQ(result.leftOut[0].path, dir / "d2/x");
    EXPECT_EQ(result.leftOut[0].reason, LeftOutReason::NameTaken);
    EXPECT_EQ(result.leftOut[0].takenBy, dir / "d1/x");
}

TEST(LeftOutOutputTest, AnOutputNotCreatedCarriesTheSystemsReason)
{
    TempDir dir;
    WriteFile(dir / "self-image", std::string(2000, 'S'));
    WriteFile(dir / "input", "content");
    MessageRecorder messages;
    ProgressRecorder progress;
    ArchiveEngine engine(messages, dir / "self-image");

    const BuildResult result = engine.Build({dir / "input"}, dir / "no folder/archive", "pw",
                                            &progress, BuildOptions{});
    EXPECT_EQ(result.status, BuildStatus::OutputNotCreated);
    EXPECT_FALSE(result.systemReason.empty());
}

}  // namespace
