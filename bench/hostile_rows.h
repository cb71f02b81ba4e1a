// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "bench/report.h"

// The reader's bounds against hostile archives, each run in a child of its own: an archive
// of about a megabyte whose index inflates to a gibibyte of short lines (in an index block,
// and sealed), listed and tested; a sealed archive whose record asks for 10 passes over a
// gibibyte, tested; and the costliest derivation a reader still accepts (3 passes over
// 256 MiB). Targets: each bomb refused within 5 s and 512 MiB of peak memory, the costly
// derivation refused within 0.1 s and 64 MiB, the costliest accepted one within 256 MiB +
// 16 MiB. Gives false when an archive is not refused as it must be.
bool AddHostileRows(const std::string& selfImagePath, const std::string& password,
                    std::vector<FigureRow>& rows);
