// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "bench/child_measure.h"
#include "bench/corpus.h"
#include "engine/build_options.h"

// The engine's two runs as the window makes them, timed from the call to its return.
// The engine is made before the clock starts (the program makes it at start-up, which
// loads the self image). A run succeeds when its status is 0, it showed no message and
// it advanced the progress once per file.

// options: the window's (plain) by default; the terminal's choice to encrypt otherwise.
bool RunEngineWriter(const Corpus& corpus, const std::string& selfImagePath,
                     const std::string& archivePath, const std::string& password,
                     Stopwatch& stopwatch, const BuildOptions& options = BuildOptions());

// Succeeds when the status is 0, no message was shown and, where fileCount is given, the
// progress stepped once per file (a tree's steps are not held to a count). workers: the
// engine's worker threads, its own count (one per usable core) when 0.
bool RunEngineExtractor(const std::string& archivePath, const std::string& folder,
                        const std::string& password, std::optional<std::size_t> fileCount,
                        Stopwatch& stopwatch, unsigned workers = 0);

// A tree's run: the top folder named alone to the writer, which returns true whenever
// the call returned (what it stored is checked afterwards).
bool RunEngineTreeWriter(const std::string& top, const std::string& selfImagePath,
                         const std::string& archivePath, const std::string& password,
                         Stopwatch& stopwatch);

// True when the archive lists an entry under a folder ('/' in its name): the writer
// walked the folder it was given.
bool ArchiveStoresTree(const std::string& archivePath);

// The program's start over an archive: the engine constructed over it and probed.
bool RunEngineStartUp(const std::string& archivePath, Stopwatch& stopwatch);
