// SPDX-License-Identifier: MIT
#include "bench/engine_runs.h"

#include <cstdio>
#include <vector>

#include "engine/archive_engine.h"
#include "tests/support/message_recorder.h"
#include "tests/support/progress_recorder.h"

namespace {

// Runs the engine for the benchmark and decides whether each run counts as a success. A run sets
// up its recorders and engine, times the engine's work between Start and Stop, and leaves the
// checks of the outcome until the clock has stopped. RunEngineStartUp also times the engine's
// construction, since that is what it measures. Fail prints the reason and returns false, so a
// check can end a run in one statement.
bool Fail(const std::string& what)
{
    std::fprintf(stderr, "%s\n", what.c_str());
    return false;
}

// Prints what was recorded before judging it, so a run that returned status 0 but showed a message
// fails with the text visible.
bool NoMessages(const MessageRecorder& recorder)
{
    for (const RecordedMessage& message : recorder.messages)
        std::fprintf(stderr, "the engine said: %s\n", message.text.c_str());
    return recorder.messages.empty();
}

}  // namespace

bool RunEngineWriter(const Corpus& corpus, const std::string& selfImagePath,
                     const std::string& archivePath, const std::string& password,
                     Stopwatch& stopwatch, const BuildOptions& options)
{
    // Declared before the engine that is given it, so it is destroyed after the engine.
    MessageRecorder recorder;
    ProgressRecorder progress;
    ArchiveEngine engine(recorder, selfImagePath);
    if (engine.LoadFailed())
        return Fail("the engine could not load the self image " + selfImagePath);
    // Built before the clock starts and in corpus order, which becomes the order the engine is
    // given.
    std::vector<std::string> list;
    for (const CorpusFile& file : corpus.files)
        list.push_back(file.path);
    std::vector<std::string> failedFiles;

    stopwatch.Start();
    const int status =
        engine.BuildArchive(list, archivePath, failedFiles, password, &progress, options);
    stopwatch.Stop();

    if (status != 0)
        return Fail("BuildArchive returned " + std::to_string(status));
    if (!failedFiles.empty())
        return Fail(std::to_string(failedFiles.size()) + " files failed, the first " +
                    failedFiles.front());
    // The generated corpus has 600 + 1 + 14 + 600 = 1215 files, so its run must step 1215 times.
    if (static_cast<std::size_t>(progress.steps) != list.size())
        return Fail("BuildArchive stepped the progress " + std::to_string(progress.steps) +
                    " times for " + std::to_string(list.size()) + " files");
    return NoMessages(recorder);
}

bool RunEngineExtractor(const std::string& archivePath, const std::string& folder,
                        const std::string& password, std::optional<std::size_t> fileCount,
                        Stopwatch& stopwatch, unsigned workers)
{
    MessageRecorder recorder;
    ProgressRecorder progress;
    ArchiveEngine engine(recorder, archivePath);
    // Probing comes before the clock, so the timed part is the extraction alone.
    if (engine.ProbeIndex() != 0)
        return Fail("the engine finds no archive in " + archivePath);
    if (workers > 0)
        engine.SetWorkerCount(workers);

    stopwatch.Start();
    const int status = engine.ExtractArchive(folder, password, &progress);
    stopwatch.Stop();

    if (status != 0)
        return Fail("ExtractArchive returned " + std::to_string(status));
    // An absent count skips this test, while a count of 0 still demands that no step was made.
    if (fileCount && static_cast<std::size_t>(progress.steps) != *fileCount)
        return Fail("ExtractArchive stepped the progress " + std::to_string(progress.steps) +
                    " times for " + std::to_string(*fileCount) + " files");
    return NoMessages(recorder);
}

bool RunEngineTreeWriter(const std::string& top, const std::string& selfImagePath,
                         const std::string& archivePath, const std::string& password,
                         Stopwatch& stopwatch)
{
    MessageRecorder recorder;
    ProgressRecorder progress;
    ArchiveEngine engine(recorder, selfImagePath);
    if (engine.LoadFailed())
        return Fail("the engine could not load the self image " + selfImagePath);
    std::vector<std::string> failedFiles;
    stopwatch.Start();
    // The status, the failed files and the messages are not examined here; ArchiveStoresTree
    // answers from the archive itself.
    engine.BuildArchive({top}, archivePath, failedFiles, password, &progress);
    stopwatch.Stop();
    return true;
}

bool ArchiveStoresTree(const std::string& archivePath)
{
    MessageRecorder recorder;
    ArchiveEngine engine(recorder, archivePath);
    std::vector<EntryInfo> entries;
    // The order matters: entries are listed only after the load and the probe have succeeded. A
    // failure in any of the three gives the same false as an archive without folders.
    if (engine.LoadFailed() || engine.ProbeIndex() != 0 || engine.ListEntries(entries) != 0)
        return false;
    // An entry "docs/a.txt" is enough for true; "a.txt" alone, or no entries, gives false.
    for (const EntryInfo& entry : entries)
        if (entry.name.find('/') != std::string::npos)
            return true;
    return false;
}

bool RunEngineStartUp(const std::string& archivePath, Stopwatch& stopwatch)
{
    MessageRecorder recorder;
    stopwatch.Start();
    ArchiveEngine engine(recorder, archivePath);
    // The result is kept and tested after Stop. The engine lives until the function returns, so
    // its destruction is not timed either.
    const int probed = engine.ProbeIndex();
    stopwatch.Stop();
    if (probed != 0)
        return Fail("ProbeIndex returned " + std::to_string(probed) + " for " + archivePath);
    return NoMessages(recorder);
}
