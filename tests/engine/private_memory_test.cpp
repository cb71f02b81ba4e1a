// SPDX-License-Identifier: MIT
// A process that holds a secret keeps it from core files and from other processes: after
// KeepMemoryPrivate, and after every run of the engine that derives an archive's key, the
// process is not dumpable and its core file limit is 0; a run that derives no key leaves
// the process as it was. Each row runs in a forked child, so that this process stays as
// it is.
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "engine/platform/private_memory.h"
#include "engine/seal/archive_key.h"
#include "tests/support/extraction_fixture.h"

namespace {

using namespace extraction;

struct PrivacyRow {
    const char* name;
    bool sealed;  // the archive made first
    std::function<void(ArchiveEngine&, const std::string& out)> run;
    bool kept;           // private afterwards
    bool sealing = true;  // the row needs a build with encryption
};

void PrintTo(const PrivacyRow& row, std::ostream* out) { *out << row.name; }

bool Private()
{
    rlimit core{};
    return prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) == 0 && getrlimit(RLIMIT_CORE, &core) == 0 &&
           core.rlim_cur == 0 && core.rlim_max == 0;
}

// The exit status of work run in a forked child; -1 when it did not end by itself.
int InChild(const std::function<int()>& work)
{
    const pid_t child = fork();
    if (child == 0)
        _exit(work());
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

class PrivateMemory : public ExtractorTest, public ::testing::WithParamInterface<PrivacyRow> {};

TEST_P(PrivateMemory, HoldsOnceASecretIsHeld)
{
    const PrivacyRow& row = GetParam();
    if (row.sealing && !seal::Available())
        GTEST_SKIP() << "needs a build with encryption";
    const std::string program = scratch / "program";
    WriteFile(program, SelfImage);
    WriteFile(scratch / "a.txt", TextLike(50));
    // Made in a child too: a sealed build makes its process private.
    ASSERT_EQ(InChild([&] {
                  MessageRecorder messages;
                  ProgressRecorder steps;
                  ArchiveEngine writer(messages, program);
                  BuildOptions options;
                  options.encrypt = row.sealed;
                  std::vector<std::string> failed;
                  return writer.BuildArchive({scratch / "a.txt"}, archivePath, failed, Password,
                                             &steps, options) == 0
                             ? 0
                             : 1;
              }),
              0);
    const int status = InChild([&] {
        // A core limit the run must lower, and a dumpable process.
        const rlimit some{1 << 20, 1 << 20};
        if (setrlimit(RLIMIT_CORE, &some) != 0 || prctl(PR_SET_DUMPABLE, 1, 0, 0, 0) != 0)
            return 2;
        MessageRecorder messages;
        ArchiveEngine engine(messages, archivePath);
        if (engine.ProbeIndex() != 0)
            return 3;
        row.run(engine, folder);
        return Private() == row.kept ? 0 : 1;
    });
    EXPECT_EQ(status, 0) << (row.kept ? "not kept private" : "made private");
}

ProgressRecorder steps;

INSTANTIATE_TEST_SUITE_P(
    Runs, PrivateMemory,
    ::testing::Values(
        PrivacyRow{"KeepMemoryPrivateItself", false,
                   [](ArchiveEngine&, const std::string&) { KeepMemoryPrivate(); }, true, false},
        PrivacyRow{"SealedExtraction", true,
                   [](ArchiveEngine& engine, const std::string& out) {
                       engine.Extract(out, Password, &steps, ExtractOptions{});
                   },
                   true},
        PrivacyRow{"SealedList", true,
                   [](ArchiveEngine& engine, const std::string&) { engine.List(Password); }, true},
        PrivacyRow{"SealedWithAWrongPassword", true,
                   [](ArchiveEngine& engine, const std::string&) { engine.List("not it at all"); },
                   true},
        PrivacyRow{"SealedBuild", false,
                   [](ArchiveEngine& engine, const std::string& out) {
                       BuildOptions options;
                       options.encrypt = true;
                       engine.Build({out + "/../archive"}, out + "/x.run", Password, &steps,
                                    options);
                   },
                   true},
        PrivacyRow{"PlainExtractionDerivesNoKey", false,
                   [](ArchiveEngine& engine, const std::string& out) {
                       engine.Extract(out, Password, &steps, ExtractOptions{});
                   },
                   false, false}),
    [](const ::testing::TestParamInfo<PrivacyRow>& info) { return info.param.name; });

}  // namespace
