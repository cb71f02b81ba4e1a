// SPDX-License-Identifier: MIT
#pragma once

#include <sys/types.h>

#include <string>

#include "bench/child_measure.h"
#include "bench/tree.h"

// The floors of a tree's runs: the work making or unpacking its archive cannot avoid,
// done as directly as possible. Every run's setup (the files read into memory, the blocks
// made) is done before its clock starts.

// Making: one core reads every file (from the page cache) and runs compress2 at level 4
// on it.
bool RunTreeMakingFloor(const Tree& tree, Stopwatch& stopwatch);

// Unpacking: threads threads over disjoint folders recreate the tree under folder (which
// must exist), from its files' bytes held in memory: mkdirat for each folder, and for each
// file openat(O_EXCL), one write, fchmod, futimens and close, no fsync; symlinkat for each
// link; then each folder's bits and time, deepest first. Bits are the source's less the
// umask, as the engine gives them. One thread gives the write floor. Nameless: each file
// is made as the extractor must so that no half-written file ever has a name, nameless
// (O_TMPFILE) until written, its bits and time set, then linked (for the record).
enum class FileCreation { Named, Nameless };
bool RunTreeUnpackingFloor(const Tree& tree, const std::string& folder, unsigned threads,
                           Stopwatch& stopwatch, FileCreation creation = FileCreation::Named);

// Inflating: one core inflates every file's compress2 block (made before the clock) with
// uncompress into a buffer of the file's size.
bool RunTreeInflateFloor(const Tree& tree, Stopwatch& stopwatch);

// The process's umask, left as it is.
mode_t CurrentUmask();

// A path of the tree as the engine stores it: from the last part of the top folder on.
std::string StoredPath(const Tree& tree, const std::string& path);
