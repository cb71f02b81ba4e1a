// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The trees the benchmark archives whole: a generated one shaped like a source tree, a
// copy of a real tree of the machine, and wide trees of many small files. A tree is
// described by what it holds, paths relative to the folder above its top and in the
// order a walk in byte order meets them, so that the floors do the engine's work.
struct TreeFile {
    std::string path;
    std::uint64_t size = 0;
};

struct Tree {
    std::string top;                   // the top folder's path, as named to the engine
    std::vector<std::string> folders;  // every folder, the top first, parents before children
    std::vector<TreeFile> files;
    std::vector<std::string> links;
    std::uint64_t totalBytes = 0;
};

// A seeded tree of files in folders under top (which must not exist), shaped like a
// source tree: folders hung under random earlier ones (depths of about 2 to 10), some of
// them left empty; file sizes log-normal with a median of 3 KiB (sigma 1.6 in log space:
// half below 3 KiB, one in a hundred above 120 KiB, at most 8 MiB), a few empty;
// text-like, binary-like and incompressible content; bits 0644, 0755, 0600, 0640;
// modification times from 1965 to 2045; a few symbolic links, some dangling.
Tree MakeSourceLikeTree(const std::string& top, std::uint64_t seed, std::size_t files,
                        std::size_t folders);

// files files of fileBytes text-like bytes each, spread evenly over folders folders
// under top, made by threads threads.
Tree MakeWideTree(const std::string& top, std::uint64_t seed, std::size_t files,
                  std::size_t folders, std::size_t fileBytes, unsigned threads);

// A copy of the tree at source (files, folders and links, bits and times kept) at top.
Tree CopyTree(const std::string& source, const std::string& top);

// The tree at top as a walk meets it.
Tree ReadTree(const std::string& top);

// Removes folder and all below it, threads threads at a time over its sub-folders: a
// tree of a million files goes in seconds, not minutes.
void RemoveInParallel(const std::string& folder, unsigned threads);
