// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "bench/child_measure.h"
#include "engine/run/run_result.h"

// The reading verbs over an archive, each in a child of its own so that its peak memory is
// its own: --list (the entries listed), -t (every entry inflated and checked, nothing
// written) and -d (into a folder that exists). The engine is made and the archive probed
// after the clock starts, as the terminal face does on its own. A run succeeds when it
// ends with the status expected and, for a run that goes through, has every entry whole.
// workers: the engine's worker threads, its own count (one per usable core) when 0.
Measurement MeasureList(const std::string& archive, const std::string& password,
                        ListStatus expected, unsigned workers = 0);
Measurement MeasureTest(const std::string& archive, const std::string& password,
                        ExtractStatus expected, unsigned workers = 0);
Measurement MeasureExtract(const std::string& archive, const std::string& folder,
                           const std::string& password, ExtractStatus expected,
                           unsigned workers = 0);
