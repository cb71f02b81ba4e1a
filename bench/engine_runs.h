// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>

#include "bench/child_measure.h"
#include "bench/corpus.h"

// The engine's two runs as the window makes them, timed from the call to its return.
// The engine is made before the clock starts (the program makes it at start-up, which
// loads the self image). A run succeeds when its status is 0, it showed no message and
// it advanced the progress once per file.

bool RunEngineWriter(const Corpus& corpus, const std::string& selfImagePath,
                     const std::string& archivePath, const std::string& password,
                     Stopwatch& stopwatch);

bool RunEngineExtractor(const std::string& archivePath, const std::string& folder,
                        const std::string& password, std::size_t fileCount,
                        Stopwatch& stopwatch);

// The program's start over an archive: the engine constructed over it and probed.
bool RunEngineStartUp(const std::string& archivePath, Stopwatch& stopwatch);
