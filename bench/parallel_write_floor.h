// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "bench/child_measure.h"
#include "bench/corpus.h"

// For the record: what the file system alone takes to receive a data set's unpacked files
// on every core, nothing inflated. Each file is written from memory nameless (O_TMPFILE)
// until complete, as the extractor must so that no half-written file ever has a name, then
// given its time and linked under its name in folder; a file of more than 1 MiB is written
// in 1 MiB pieces (pwrite) spread over the writers, as the extractor spreads its pieces.
class ParallelWriteFloor {
public:
    // Reads every file of the corpus into memory; throws std::runtime_error when one
    // cannot be read.
    explicit ParallelWriteFloor(const Corpus& corpus);
    ~ParallelWriteFloor();

    // One writer per core into folder (which must exist and be empty); false, said, when a
    // call fails.
    bool Run(const std::string& folder, unsigned writers, Stopwatch& stopwatch) const;

private:
    struct HeldFile {
        std::unique_ptr<unsigned char[]> bytes;
        std::size_t size = 0;
    };
    std::vector<HeldFile> files;
};
