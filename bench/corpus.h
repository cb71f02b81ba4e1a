// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct CorpusFile {
    std::string path;
    std::uint64_t size;
};

// The files the benchmark archives, in archive order.
struct Corpus {
    std::vector<CorpusFile> files;
    std::uint64_t totalBytes = 0;
    std::uint64_t largestBytes = 0;
};

// Writes about 100 MiB into folder (which must exist): one large incompressible file,
// fourteen medium files and some twelve hundred small ones, text-like, binary-like and
// incompressible in turn. Every name is unique, since the extractor
// stores only the part after the last '/'. The same seed gives the same files.
// Throws std::runtime_error when a file cannot be written.
Corpus MakeCorpus(const std::string& folder, std::uint64_t seed);

// One file of size bytes at path, in stretches of 1 to 8 MiB that are text-like,
// binary-like and incompressible in turn: the mixed content of a large real file.
Corpus MakeLargeFile(const std::string& path, std::uint64_t size, std::uint64_t seed);

// A stand-in for the program's own file: size bytes, a small program whose section holds
// binary-like content (its end told by its headers, as the real program's is).
void MakeStandInImage(const std::string& path, std::uint64_t size, std::uint64_t seed);
