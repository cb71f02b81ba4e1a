// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

#include "bench/corpus.h"

// Checks made after the timed runs, so that they cost the runs nothing.

// The file's size; 0 when it cannot be had.
std::uint64_t FileSize(const std::string& path);

// True when both files exist and their first length bytes agree.
bool SamePrefix(const std::string& first, const std::string& second, std::uint64_t length);

// True when the archive's index lists the corpus files in order under their names,
// every block decodes with one uncompress call to its file, and the block of every file
// of at most one piece is the single-core floor's (compress2's) byte for byte. Says on
// stderr where it fails.
bool BlocksDecodeToCorpus(const std::string& archivePath, const Corpus& corpus);

// True when folder holds every corpus file, under its stored name, byte for byte.
// Names the first files that differ on stderr.
bool ExtractedAsCorpus(const Corpus& corpus, const std::string& folder);
