// SPDX-License-Identifier: MIT
#include "bench/reading_runs.h"

#include <algorithm>
#include <cstdio>

#include "engine/archive_engine.h"
#include "tests/support/message_recorder.h"
#include "tests/support/progress_recorder.h"

namespace {

bool Refuse(const std::string& archive, const char* verb)
{
    std::fprintf(stderr, "%s of %s does not end as it must\n", verb, archive.c_str());
    return false;
}

}  // namespace

Measurement MeasureList(const std::string& archive, const std::string& password,
                        ListStatus expected, unsigned workers)
{
    return MeasureInChild([&](Stopwatch& stopwatch) {
        MessageRecorder messages;
        stopwatch.Start();
        ArchiveEngine engine(messages, archive);
        if (workers > 0)
            engine.SetWorkerCount(workers);
        const bool probed = engine.ProbeIndex() == 0;
        const ListResult listed = probed ? engine.List(password) : ListResult();
        stopwatch.Stop();
        const bool whole = listed.status != ListStatus::Listed ||
                           std::all_of(listed.entries.begin(), listed.entries.end(),
                                       [](const EntryInfo& entry) {
                                           return entry.kind != EntryInfo::Kind::File ||
                                                  entry.usable;
                                       });
        return (probed && listed.status == expected && whole) || Refuse(archive, "--list");
    });
}

namespace {

// -t (writeFiles false) or -d into folder.
Measurement MeasureExtractRun(const std::string& archive, const std::string& folder,
                              const std::string& password, ExtractStatus expected,
                              unsigned workers, bool writeFiles)
{
    return MeasureInChild([&](Stopwatch& stopwatch) {
        MessageRecorder messages;
        ProgressRecorder progress;
        stopwatch.Start();
        ArchiveEngine engine(messages, archive);
        if (workers > 0)
            engine.SetWorkerCount(workers);
        ExtractOptions options;
        options.writeFiles = writeFiles;
        const bool probed = engine.ProbeIndex() == 0;
        const ExtractResult run =
            probed ? engine.Extract(folder, password, &progress, options) : ExtractResult();
        stopwatch.Stop();
        const bool whole = run.status != ExtractStatus::Done ||
                           std::all_of(run.entries.begin(), run.entries.end(),
                                       [](const EntryResult& entry) {
                                           return entry.outcome == EntryOutcome::Extracted;
                                       });
        return (probed && run.status == expected && whole) ||
               Refuse(archive, writeFiles ? "-d" : "-t");
    });
}

}  // namespace

Measurement MeasureTest(const std::string& archive, const std::string& password,
                        ExtractStatus expected, unsigned workers)
{
    return MeasureExtractRun(archive, std::string(), password, expected, workers, false);
}

Measurement MeasureExtract(const std::string& archive, const std::string& folder,
                           const std::string& password, ExtractStatus expected, unsigned workers)
{
    return MeasureExtractRun(archive, folder, password, expected, workers, true);
}
