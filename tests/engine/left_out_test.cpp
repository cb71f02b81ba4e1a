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
#include "tests/support/small_program.h"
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

// A writer over a self image of its own, in a folder of its own.
class WriterTest : public testing::Test {
protected:
    WriterTest() { WriteFile(dir / "self-image", SmallProgram(std::string(2000, 'S'))); }

    BuildResult Build(const std::vector<std::string>& list, const std::string& output,
                      const BuildOptions& options = BuildOptions{})
    {
        ArchiveEngine engine(messages, dir / "self-image");
        return engine.Build(list, output, "pw", &progress, options);
    }

    TempDir dir;
    MessageRecorder messages;
    ProgressRecorder progress;
};

class LeftOutTest : public WriterTest, public testing::WithParamInterface<LeftOutRow> {};

TEST_P(LeftOutTest, SaysWhyAnInputIsLeftOut)
{
    const LeftOutRow& row = GetParam();
    const std::string inputs = dir / "inputs";
    std::filesystem::create_directory(inputs);
    WriteFile(inputs + "/stored.txt", "stored");
    const std::string input = row.make(inputs);

    BuildOptions options;
    options.windowsNames = row.windowsNames;
    const BuildResult result = Build({inputs + "/stored.txt", input}, dir / "archive", options);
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

// A folder "folder" in `in` that holds item, made by make; the folder's path.
std::string FolderHolding(const std::string& in, std::string (*make)(const std::string&),
                          const std::string& item)
{
    std::filesystem::create_directory(in + "/folder");
    make(in + "/folder/" + item);
    return in + "/folder";
}

const LeftOutRow Rows[] = {
    {"NothingThere", [](const std::string& in) { return in + "/missing"; }, false, "missing",
     LeftOutReason::Missing},
    {"AFifoNamed", [](const std::string& in) { return Fifo(in + "/fifo"); }, false, "fifo",
     LeftOutReason::NotRegular},
    {"AFifoInAFolder", [](const std::string& in) { return FolderHolding(in, Fifo, "fifo"); },
     false, "folder/fifo", LeftOutReason::NotAFile},
    {"ATabInItsName", [](const std::string& in) { return Plain(in + "/tab\tname"); }, false,
     "tab\tname", LeftOutReason::TabOrLineFeedInName},
    {"ALineFeedInAFoldersItem",
     [](const std::string& in) { return FolderHolding(in, Plain, "line\nfeed"); }, false,
     "folder/line\nfeed", LeftOutReason::TabOrLineFeedInName},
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

TEST_F(WriterTest, ANameTakenSaysWhichInputHasIt)
{
    std::filesystem::create_directories(dir / "d1");
    std::filesystem::create_directories(dir / "d2");
    WriteFile(dir / "d1/x", "first");
    WriteFile(dir / "d2/x", "second");

    const BuildResult result = Build({dir / "d1/x", dir / "d2/x"}, dir / "archive");
    ASSERT_EQ(result.status, BuildStatus::Written);
    ASSERT_EQ(result.leftOut.size(), 1u);
    EXPECT_EQ(result.leftOut[0].path, dir / "d2/x");
    EXPECT_EQ(result.leftOut[0].reason, LeftOutReason::NameTaken);
    EXPECT_EQ(result.leftOut[0].takenBy, dir / "d1/x");
}

// Names that Windows takes for one (they differ only in case, by Unicode's simple case
// folding, folder names included): for Windows the later is left out with the one stored
// named; for Linux both are stored.
struct CaseTwinRow {
    const char* name;
    std::vector<std::string> files;   // made in "inputs", in order, folders as needed
    std::vector<std::string> inputs;  // the list, relative to "inputs"
    bool windowsNames;
    const char* leftOut;  // relative to "inputs"; "" for none
    const char* takenBy;
};

void PrintTo(const CaseTwinRow& row, std::ostream* out) { *out << row.name; }

class CaseTwinTest : public WriterTest, public testing::WithParamInterface<CaseTwinRow> {};

TEST_P(CaseTwinTest, ALaterNameThatDiffersOnlyInCaseIsLeftOutForWindows)
{
    const CaseTwinRow& row = GetParam();
    const std::string in = dir / "inputs";
    for (const std::string& file : row.files) {
        std::filesystem::create_directories(std::filesystem::path(in + "/" + file).parent_path());
        WriteFile(in + "/" + file, file);
    }
    std::vector<std::string> list;
    for (const std::string& input : row.inputs)
        list.push_back(in + "/" + input);

    BuildOptions options;
    options.windowsNames = row.windowsNames;
    const BuildResult result = Build(list, dir / "archive", options);

    ASSERT_EQ(result.status, BuildStatus::Written);
    if (*row.leftOut == '\0') {
        EXPECT_TRUE(result.leftOut.empty());
        return;
    }
    ASSERT_EQ(result.leftOut.size(), 1u);
    EXPECT_EQ(result.leftOut[0].path, in + "/" + row.leftOut);
    EXPECT_EQ(result.leftOut[0].reason, LeftOutReason::CaseTwin);
    EXPECT_EQ(result.leftOut[0].takenBy, in + "/" + row.takenBy);
}

const CaseTwinRow CaseTwinRows[] = {
    {"TwoFilesNamed", {"a.txt", "x/A.txt"}, {"a.txt", "x/A.txt"}, true, "x/A.txt", "a.txt"},
    {"InOneFolder", {"d/a.txt", "d/A.txt"}, {"d"}, true, "d/a.txt", "d/A.txt"},
    {"FolderNamesDifferInCase", {"one/sub/x.txt", "two/Sub/x.txt"}, {"one/sub", "two/Sub"}, true,
     "two/Sub/x.txt", "one/sub/x.txt"},
    {"NonAsciiLetters", {"d/\xC3\xA9t\xC3\xA9", "d/\xC3\x89T\xC3\x89"}, {"d"}, true,
     "d/\xC3\xA9t\xC3\xA9", "d/\xC3\x89T\xC3\x89"},
    {"GreekFinalSigma", {"d/\xCF\x83", "d/\xCF\x82"}, {"d"}, true, "d/\xCF\x83",
     "d/\xCF\x82"},
    {"LinuxKeepsBoth", {"d/a.txt", "d/A.txt"}, {"d"}, false, "", ""},
    {"OtherNamesStayApart", {"d/a.txt", "d/b.txt"}, {"d"}, true, "", ""},
};

INSTANTIATE_TEST_SUITE_P(Writer, CaseTwinTest, testing::ValuesIn(CaseTwinRows),
                         [](const testing::TestParamInfo<CaseTwinRow>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(WriterTest, AnOutputNotCreatedCarriesTheSystemsReason)
{
    WriteFile(dir / "input", "content");
    const BuildResult result = Build({dir / "input"}, dir / "no folder/archive");
    EXPECT_EQ(result.status, BuildStatus::OutputNotCreated);
    EXPECT_FALSE(result.systemReason.empty());
}

}  // namespace
