// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "bench/child_measure.h"
#include "bench/corpus.h"

// The floors: the work an archive run cannot avoid, done as directly as possible, to
// hold the engine's runs against.

// One file of a floor read whole and compressed with compress2 at the archive's level into
// a compressBound buffer; false, said, when it cannot be read or compressed.
struct CompressedFile {
    std::unique_ptr<unsigned char[]> block;
    std::size_t blockSize = 0;
    std::size_t size = 0;  // of the file
};
bool CompressWhole(const std::string& path, CompressedFile& compressed);

// The writer's floor: the self image (read before the clock starts, as the engine
// holds it from its start), then every corpus file read whole, compressed with
// compress2 at level 4 into a compressBound buffer and written, then as many bytes as
// the verifier and the index area take, all into one output file. The blocks are the
// archive's own. Their sizes go to sizesPath after the clock stops, for the
// extractor's floor.
bool RunWriterFloor(const Corpus& corpus, const std::string& selfImagePath,
                    const std::string& outputPath, const std::string& sizesPath,
                    Stopwatch& stopwatch);

// The extractor's floor: the writer floor's output held in memory (loaded before the
// clock starts, as the engine holds its image), then every block inflated with
// uncompress into a buffer of its stored size and written to folder under its stored
// name.
bool RunExtractorFloor(const std::string& floorOutputPath, std::size_t selfImageSize,
                       const std::string& sizesPath, const Corpus& corpus,
                       const std::string& folder, Stopwatch& stopwatch);
