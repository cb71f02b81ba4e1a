#pragma once

#include <cstdint>
#include <string>

#include "bench/corpus.h"

// Checks made after the timed runs, so that they cost the runs nothing.

// True when both files exist and their first length bytes agree.
bool SamePrefix(const std::string& first, const std::string& second, std::uint64_t length);

// True when the writer's archive holds the same bytes as the writer floor's output up
// to the verifier words: the same self image and the same blocks, and so the same
// size. Says on stderr where they part.
bool SameBlocksAsFloor(const std::string& archivePath, const std::string& floorOutputPath);

// True when folder holds every corpus file, under its stored name, byte for byte.
// Names the first files that differ on stderr.
bool ExtractedAsCorpus(const Corpus& corpus, const std::string& folder);
