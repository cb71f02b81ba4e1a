// SPDX-License-Identifier: MIT
// Extraction over what may already be in the folder, and over a disk that fills up: an
// earlier file, or what a link under an entry's name points to, survives unless a
// complete new file takes its place; nothing partial and no temporary file is left; no
// run waits on a FIFO. Each run happens in a child process, so that it can have a
// file-size limit (a full disk, also for root) and cannot hang the test.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/extraction_fixture.h"

namespace {

using namespace extraction;

const std::string Victim = "victim";
const std::string VictimContent = RandomBytes(200000, 21);
const std::string Earlier = "earlier content";
constexpr int ChildSeconds = 30;

// What the child's run gave, as the parent sees it.
struct ChildRun {
    bool finished = false;
    int status = 0;
    int steps = 0;
    std::vector<RecordedMessage> messages;
};

void PutNumber(std::string& out, long long value)
{
    out += std::to_string(value) + "\n";
}

bool TakeNumber(std::string& in, long long& value)
{
    const std::size_t end = in.find('\n');
    if (end == std::string::npos)
        return false;
    value = std::stoll(in.substr(0, end));
    in.erase(0, end + 1);
    return true;
}

class ExtractionFailureTest : public ExtractorTest {
protected:
    ExtractionFailureTest()
    {
        Open(Image({{"dir/" + Victim, VictimContent}, {"other.txt", "other"}}));
    }

    // Extracts in a child process whose files may grow to fileSizeLimit bytes at most.
    ChildRun ExtractInChild(rlim_t fileSizeLimit)
    {
        int pipeEnds[2];
        EXPECT_EQ(pipe(pipeEnds), 0);
        const pid_t child = fork();
        if (child == 0) {
            close(pipeEnds[0]);
            // A write beyond the limit fails with EFBIG instead of killing the process.
            signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{fileSizeLimit, fileSizeLimit};
            setrlimit(RLIMIT_FSIZE, &limit);
            const std::int16_t status = Extract();
            std::string out;
            PutNumber(out, status);
            PutNumber(out, progress.steps);
            for (const RecordedMessage& message : recorder.messages) {
                PutNumber(out, static_cast<int>(message.kind));
                PutNumber(out, static_cast<long long>(message.text.size()));
                out += message.text;
            }
            const bool sent = write(pipeEnds[1], out.data(), out.size()) ==
                              static_cast<ssize_t>(out.size());
            _exit(sent ? 0 : 1);
        }
        close(pipeEnds[1]);

        std::string received;
        pollfd ready{pipeEnds[0], POLLIN, 0};
        char chunk[4096];
        bool ended = false;
        while (poll(&ready, 1, ChildSeconds * 1000) == 1) {
            const ssize_t got = read(pipeEnds[0], chunk, sizeof chunk);
            if (got <= 0) {
                ended = got == 0;
                break;
            }
            received.append(chunk, static_cast<std::size_t>(got));
        }
        close(pipeEnds[0]);
        int exitStatus = 0;
        // The pipe closes as the child exits, a moment before it can be waited for: only a
        // child that never closed it is stuck.
        if (!ended) {
            kill(child, SIGKILL);
            waitpid(child, &exitStatus, 0);
            return {};
        }
        waitpid(child, &exitStatus, 0);

        ChildRun run;
        long long number = 0;
        run.finished = WIFEXITED(exitStatus) && WEXITSTATUS(exitStatus) == 0 &&
                       TakeNumber(received, number);
        run.status = static_cast<int>(number);
        run.finished = run.finished && TakeNumber(received, number);
        run.steps = static_cast<int>(number);
        long long kind = 0;
        while (run.finished && TakeNumber(received, kind) && TakeNumber(received, number)) {
            run.messages.push_back({received.substr(0, static_cast<std::size_t>(number)),
                                    static_cast<MessageKind>(kind)});
            received.erase(0, static_cast<std::size_t>(number));
        }
        return run;
    }

    fs::path InFolder(const std::string& name) const { return fs::path(folder) / name; }
};

struct FailureCase {
    std::string name;
    // Puts what the folder (and the scratch folder) hold before the run.
    std::function<void(const std::string& victimPath, const TempDir& outside)> prepare;
    rlim_t fileSizeLimit;
    std::vector<RecordedMessage> messages;
    int steps;
    Files folderAfter;
    // What lies outside the folder afterwards, by name.
    Files outsideAfter;
};

std::ostream& operator<<(std::ostream& out, const FailureCase& failure)
{
    return out << failure.name;
}

// A row whose run replaces what lies under the victim's name with the complete file.
FailureCase Replaced(std::string name,
                     std::function<void(const std::string&, const TempDir&)> prepare,
                     Files outsideAfter)
{
    return {std::move(name), std::move(prepare), RLIM_INFINITY, {}, 2,
            {{Victim, VictimContent}, {"other.txt", "other"}}, std::move(outsideAfter)};
}

std::vector<FailureCase> FailureCases()
{
    const auto earlierFile = [](const std::string& victimPath, const TempDir&) {
        WriteFile(victimPath, Earlier);
    };
    return {
        {"DiskFullWhileExtracting", earlierFile, 64 * 1024, {CannotExtract(Victim)}, 1,
         {{Victim, Earlier}, {"other.txt", "other"}}, {}},
        {"DiskFullBeforeAnyFileFits", earlierFile, 3,
         {CannotExtract("other.txt"), CannotExtract(Victim)}, 0, {{Victim, Earlier}}, {}},
        Replaced("SymlinkToAFileOutsideTheFolder",
                 [](const std::string& victimPath, const TempDir& outside) {
                     WriteFile(outside / "outside", Earlier);
                     fs::create_symlink(outside / "outside", victimPath);
                 },
                 {{"outside", Earlier}}),
        Replaced("HardLinkToAnotherName",
                 [](const std::string& victimPath, const TempDir& outside) {
                     WriteFile(outside / "other name", Earlier);
                     fs::create_hard_link(outside / "other name", victimPath);
                 },
                 {{"other name", Earlier}}),
        Replaced("Fifo",
                 [](const std::string& victimPath, const TempDir&) {
                     ASSERT_EQ(mkfifo(victimPath.c_str(), 0600), 0);
                 },
                 {}),
    };
}

class ExtractionFailure : public ExtractionFailureTest,
                          public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ExtractionFailure, LeavesEarlierFilesOrCompleteNewOnes)
{
    const FailureCase& failure = GetParam();
    TempDir outside;
    failure.prepare(InFolder(Victim).string(), outside);

    const ChildRun run = ExtractInChild(failure.fileSizeLimit);
    ASSERT_TRUE(run.finished) << "the run did not end";
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.messages, failure.messages);
    EXPECT_EQ(run.steps, failure.steps);
    EXPECT_EQ(Extracted(), failure.folderAfter);
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(entry.path()))) << entry.path();
    // A new file of its own, not one more name of the old one.
    if (failure.folderAfter.count(Victim) && failure.folderAfter.at(Victim) == VictimContent) {
        EXPECT_EQ(fs::hard_link_count(InFolder(Victim)), 1u);
    }
    EXPECT_EQ(FolderContent(outside.Path()), failure.outsideAfter);
    ExpectNoTemporaryFile();
    ExpectNothingOutsideFolder();
}

INSTANTIATE_TEST_SUITE_P(Extractor, ExtractionFailure, ::testing::ValuesIn(FailureCases()),
                         [](const ::testing::TestParamInfo<FailureCase>& info) {
                             return info.param.name;
                         });

}  // namespace
