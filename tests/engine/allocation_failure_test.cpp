// SPDX-License-Identifier: MIT
// Extraction when memory runs out: an allocation that fails inside one entry fails that
// entry alone, with its message, and the run goes on; one that fails outside any entry
// ends the run with one Error and its own status, leaving no temporary file. Nothing
// ends the program. The failures come from this program's own operator new, armed from
// the progress calls so that they strike in the middle of a run.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/extraction_fixture.h"

namespace {

// Where armed allocations fail: on the thread that runs the test (the run's calling
// thread) or on any other (the run's workers).
enum class Where { Nowhere, CallingThread, Workers };

std::atomic<Where> failWhere{Where::Nowhere};
std::atomic<int> failuresLeft{0};  // negative: every allocation there fails
std::thread::id callingThread;

bool AllocationShouldFail()
{
    const Where where = failWhere.load(std::memory_order_relaxed);
    if (where == Where::Nowhere)
        return false;
    if ((std::this_thread::get_id() == callingThread) != (where == Where::CallingThread))
        return false;
    int left = failuresLeft.load(std::memory_order_relaxed);
    if (left < 0)
        return true;
    while (left > 0 && !failuresLeft.compare_exchange_weak(left, left - 1))
        ;
    return left > 0;
}

void Arm(Where where, int failures)
{
    callingThread = std::this_thread::get_id();
    failuresLeft.store(failures);
    failWhere.store(where);
}

void Disarm()
{
    failWhere.store(Where::Nowhere);
}

}  // namespace

// The program's allocator: malloc, unless an armed failure strikes. The non-throwing and
// array forms of the library call these. (The compiler cannot see that this new and
// this delete belong together.)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size)
{
    if (!AllocationShouldFail())
        if (void* memory = std::malloc(size != 0 ? size : 1))
            return memory;
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}

namespace {

using namespace extraction;

const RecordedMessage OutOfMemory{"Not enough memory to go on.", MessageKind::Error};

// Arms the failure when the run reaches a progress call: the bar's maximum comes after
// the password check, the first step once the first file is in place.
enum class ArmAt { ProgressMaximum, FirstStep };

class ArmingProgress final : public ProgressWindow {
public:
    ArmingProgress(ArmAt at, Where where, int failures) : at(at), where(where), failures(failures)
    {
    }
    void SetProgressMaximum(int) override
    {
        if (at == ArmAt::ProgressMaximum)
            Arm(where, failures);
    }
    void StepProgress() override
    {
        if (at == ArmAt::FirstStep && steps++ == 0)
            Arm(where, failures);
    }

private:
    ArmAt at;
    Where where;
    int failures;
    int steps = 0;
};

// Names longer than a short string, so that every copy of one allocates.
std::vector<Entry> SmallEntries()
{
    return {{"first entry of the index.txt", TextLike(40)},
            {"second entry of the index.txt", TextLike(50)},
            {"third entry of the index.txt", TextLike(60)}};
}

// Entries of a piece or more, which start ahead of the ordered window.
std::vector<Entry> LargeEntries()
{
    return {{"first large entry.bin", RandomBytes(3 << 19, 1)},
            {"second large entry.bin", RandomBytes(3 << 19, 2)}};
}

struct Row {
    const char* name;
    std::vector<Entry> entries;
    unsigned workers;
    ArmAt at;
    Where where;
    int failures;
    std::int16_t status;
    std::vector<std::string> failedLastFirst;  // entries named, in the order the run meets them
    // Files in the folder afterwards. A run that ends early may also have put the files
    // in place that were complete before the failure: then these must be there at least.
    std::vector<std::string> left;
};

std::vector<std::string> NamesOf(const Files& files)
{
    std::vector<std::string> names;
    for (const auto& file : files)
        names.push_back(file.first);
    return names;
}

class AllocationFailureTest : public ExtractorTest, public ::testing::WithParamInterface<Row> {
protected:
    void TearDown() override { Disarm(); }
};

TEST_P(AllocationFailureTest, FailsTheEntryOrEndsTheRunButNeverTheProgram)
{
    const Row& row = GetParam();
    Open(Image(row.entries));
    engine->SetWorkerCount(row.workers);
    ArmingProgress arming(row.at, row.where, row.failures);
    const std::int16_t status = engine->ExtractArchive(folder, Password, &arming);
    Disarm();

    EXPECT_EQ(status, row.status);
    std::vector<RecordedMessage> expected;
    for (const std::string& name : row.failedLastFirst)
        expected.push_back(CannotExtract(name));
    if (row.status == ArchiveEngine::OutOfMemory)
        expected.push_back(OutOfMemory);
    EXPECT_EQ(recorder.messages, expected);
    const Files files = Extracted();
    if (row.status == ArchiveEngine::OutOfMemory) {
        for (const std::string& name : row.left) {
            EXPECT_EQ(files.count(name), 1u) << name;
        }
    } else {
        EXPECT_EQ(NamesOf(files), row.left);
    }
    // Whatever is there is complete.
    for (const Entry& entry : row.entries) {
        if (files.count(entry.path) != 0) {
            EXPECT_EQ(files.at(entry.path), entry.content) << entry.path;
        }
    }
    ExpectNoTemporaryFile();
    ExpectNothingOutsideFolder();
}

INSTANTIATE_TEST_SUITE_P(
    Extraction, AllocationFailureTest,
    ::testing::Values(
        // The one worker meets the last entry first; its file's bookkeeping fails.
        Row{"OnAWorkerInsideAnEntry", SmallEntries(), 1, ArmAt::ProgressMaximum, Where::Workers,
            1, ArchiveEngine::Succeeded, {"third entry of the index.txt"},
            {"first entry of the index.txt", "second entry of the index.txt"}},
        Row{"OnEveryWorkerAllocation", SmallEntries(), 4, ArmAt::ProgressMaximum, Where::Workers,
            -1, ArchiveEngine::Succeeded,
            {"third entry of the index.txt", "second entry of the index.txt",
             "first entry of the index.txt"},
            {}},
        // Large entries also pass through the ordered work's own bookkeeping on the workers.
        Row{"OnEveryWorkerAllocationForLargeEntries", LargeEntries(), 4, ArmAt::ProgressMaximum,
            Where::Workers, -1, ArchiveEngine::Succeeded,
            {"second large entry.bin", "first large entry.bin"}, {}},
        Row{"OnTheCallingThreadWhilePlanning", SmallEntries(), 2, ArmAt::ProgressMaximum,
            Where::CallingThread, 1, ArchiveEngine::OutOfMemory, {}, {}},
        // The file already in place stays; those inflated and not yet in place are taken back.
        Row{"OnTheCallingThreadAfterTheFirstFile", SmallEntries(), 2, ArmAt::FirstStep,
            Where::CallingThread, 1, ArchiveEngine::OutOfMemory, {},
            {"third entry of the index.txt"}}),
    [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

}  // namespace
