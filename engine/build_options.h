// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace seal {
class ChunkLog;
}

// The zstd levels a sealed archive's blocks take, and the one they get unless told.
constexpr int LeastZstdLevel = 1;
constexpr int MostZstdLevel = 19;
constexpr int DefaultZstdLevel = 3;

// The terminal face's choice for writing an archive; the window always replaces (its
// file dialog has asked).
struct BuildOptions {
    // False: an archive is written only where nothing exists, when the run starts and
    // when the complete archive is put in place; a file that appeared at the output path
    // in between stays as it is.
    bool replaceExisting = true;
    // Seal the archive under its password (engine/seal/): contents, names and sizes are then
    // unreadable without it. The window writes the plain layout.
    bool encrypt = false;
    // A sealed archive's blocks are zstd frames at zstdLevel (LeastZstdLevel to
    // MostZstdLevel; the faces check it), where this build has zstd: higher is smaller and
    // slower to make, and unpacks as fast.
    int zstdLevel = DefaultZstdLevel;
    // The archive is bound for Windows: a file or folder whose stored path has a part that
    // Windows cannot hold is left out, as the stored-path rule's refusals are.
    bool windowsNames = false;
    // Tests only: this salt (16 bytes) instead of a fresh random one, to show that a sealed
    // archive depends on nothing else but its inputs and password.
    std::optional<std::string> saltForTests;
    // Tests only: notes every (block number, chunk) a sealed run seals.
    seal::ChunkLog* chunkLogForTests = nullptr;
};

// What BuildArchive hands on beyond failedFiles, of what the run's result says it left out
// (run_result.h): the window says nothing of the first kind, and lists the paths of the
// second in failedFiles too.
struct BuildReport {
    // Devices, FIFOs and sockets found inside a chosen folder: never stored.
    std::vector<std::string> notFiles;
    // A file left out because an earlier input already has its stored name: its path, and
    // the path of the input stored under that name.
    struct NameTaken {
        std::string path;
        std::string takenBy;
    };
    std::vector<NameTaken> namesTaken;
};
