// SPDX-License-Identifier: MIT
// The terminal face over sealed archives whose record asks for a key derivation out of
// bounds (made by the writer, the record changed, its CRC made anew): --list, -t and -d
// each end with status 3 and the engine's own text for it on standard error, and -d writes
// nothing; the archive as written still lists, tests and unpacks.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>

#include "engine/archive_engine.h"
#include "engine/run/engine_texts.h"
#include "terminal/command_line.h"
#include "terminal/exit_status.h"
#include "terminal/terminal_face.h"
#include "tests/support/message_recorder.h"
#include "tests/support/progress_recorder.h"
#include "tests/support/sealed_record.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
const std::string Password = "correct horse battery";

struct RefusalRow {
    const char* name;
    std::function<void(format::SealedIndexRecord&)> change;
    int status;
    const char* text;  // on standard error; null when nothing is refused
};

void PrintTo(const RefusalRow& row, std::ostream* out) { *out << row.name; }

class RefusedDerivation : public ::testing::TestWithParam<RefusalRow> {
protected:
    RefusedDerivation()
    {
        WriteFile(work / "program", "\x7f" "ELF stand-in program");
        WriteFile(work / "a.txt", "some text to keep");
        WriteFile(work / "pw", Password + "\n");
        // The user's own, as a password file should be: one others can read is warned of.
        fs::permissions(work / "pw", fs::perms::owner_read | fs::perms::owner_write);
        fs::create_directory(out);
        MessageRecorder messages;
        ProgressRecorder steps;
        ArchiveEngine writer(messages, work / "program");
        BuildOptions options;
        options.encrypt = true;
        std::vector<std::string> failed;
        EXPECT_EQ(writer.BuildArchive({work / "a.txt"}, archive, failed, Password, &steps, options),
                  0);
        std::string image = ReadFile(archive);
        EXPECT_TRUE(ChangeSealedRecord(image, GetParam().change));
        WriteFile(archive, image);
    }

    // The face's status for arguments, and what it said on standard error. Standard output
    // (which the list closes once written) is captured too, and given back afterwards.
    int Run(const std::vector<std::string>& arguments, std::string& said)
    {
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        const int status = terminal::RunInTerminal(terminal::ReadCommandLine(arguments), "quillpack");
        said = ::testing::internal::GetCapturedStderr();
        ::testing::internal::GetCapturedStdout();
        return status;
    }

    TempDir work;
    const std::string archive = work / "archive.run";
    const std::string out = work / "out";
};

TEST_P(RefusedDerivation, EndsEveryVerbWithItsText)
{
    const RefusalRow& row = GetParam();
    const std::vector<std::vector<std::string>> verbs{
        {"--list", archive, "--password-file", work / "pw"},
        {"-q", "-t", archive, "--password-file", work / "pw"},
        {"-q", "-d", out, archive, "--password-file", work / "pw"}};
    for (const std::vector<std::string>& verb : verbs) {
        std::string said;
        EXPECT_EQ(Run(verb, said), row.status) << verb[verb.size() - 4];
        if (row.text)
            EXPECT_NE(said.find(row.text), std::string::npos) << said;
        else
            EXPECT_EQ(said, "") << verb[verb.size() - 4];
    }
    EXPECT_EQ(fs::is_empty(out), row.text != nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Records, RefusedDerivation,
    ::testing::Values(
        RefusalRow{"AsWritten", [](format::SealedIndexRecord&) {}, terminal::Done, nullptr},
        RefusalRow{"TenPassesOverAGibibyte",
                   [](format::SealedIndexRecord& r) {
                       r.passes = 10;
                       r.memoryBytes = std::uint64_t{1} << 30;
                   },
                   terminal::NotAnArchiveOrWrongPassword, engine_text::KeyDerivationTooCostly},
        RefusalRow{"OnePass", [](format::SealedIndexRecord& r) { r.passes = 1; },
                   terminal::NotAnArchiveOrWrongPassword, engine_text::KeyDerivationTooWeak},
        RefusalRow{"AllZeroSalt",
                   [](format::SealedIndexRecord& r) { std::memset(r.salt, 0, sizeof r.salt); },
                   terminal::NotAnArchiveOrWrongPassword, engine_text::KeyDerivationTooWeak}),
    [](const ::testing::TestParamInfo<RefusalRow>& info) { return info.param.name; });

}  // namespace
