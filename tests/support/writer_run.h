// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/archive_engine.h"
#include "tests/support/message_recorder.h"

// One writer run over the program at programPath on workers threads (0: the engine's
// choice), as the facade's BuildArchive makes it: its status, failed files and messages.
struct WriterRun {
    std::int16_t result = 0;
    std::vector<std::string> failed;
    std::vector<RecordedMessage> messages;
};

inline WriterRun RunWriter(const std::string& programPath, const std::vector<std::string>& list,
                           const std::string& path, const std::string& password,
                           ProgressWindow& window, unsigned workers, const BuildOptions& options)
{
    MessageRecorder messages;
    ArchiveEngine writer(messages, programPath);
    writer.SetWorkerCount(workers);
    WriterRun run;
    run.result = writer.BuildArchive(list, path, run.failed, password, &window, options);
    run.messages = messages.messages;
    return run;
}
