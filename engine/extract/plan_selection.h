// SPDX-License-Identifier: MIT
#pragma once

#include "engine/extract/entry_plan.h"
#include "engine/format/path_selection.h"

// Narrows a whole archive's plan to what selection asks for, once every name has been
// claimed over the whole archive (so that an entry asked for meets the same names as in a
// run of everything). An entry not asked for is NotAsked: nothing of its block is read.
// Links are kept when asked for; folders when asked for, or when they lie on the way to
// a PATH that matched something (made as needed, they get their stored bits and times as
// in a run of everything). A refused link or folder is named only where a kept one would
// be made. Every name of the archive is looked at, refused ones too, for the PATHs
// selection counts as matched.
void NarrowPlan(ExtractionPlan& plan, PathSelection& selection);
