// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "engine/archive_engine.h"
#include "tests/support/message_recorder.h"
#include "tests/support/progress_recorder.h"
#include "tests/support/temp_dir.h"

// Whether the writer stores an empty file: the window's rows for such files are checked
// through a run only where it does.
inline bool WriterStoresEmptyFiles()
{
    TempDir dir;
    WriteFile(dir / "empty", "");
    WriteFile(dir / "self.bin", std::string(1024, 's'));
    MessageRecorder messages;
    ArchiveEngine writer(messages, dir / "self.bin");
    ProgressRecorder progress;
    std::vector<std::string> failed;
    return writer.BuildArchive({dir / "empty"}, dir / "out.bin", failed, "a password",
                               &progress) == 0 &&
           failed.empty();
}
