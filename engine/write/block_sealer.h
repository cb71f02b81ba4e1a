// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/platform/archive_output.h"
#include "engine/write/archive_sealing.h"

// Seals one block's compressed stream as it comes, in order, into chunks written to the
// output (chunk_seal.h): a chunk is sealed once a byte after it has come, so that the last
// one, and only it, is sealed as the last. A piece of many chunks has them sealed on a few
// threads at once (spread_parts.h); the bytes do not depend on it.
class BlockSealer {
public:
    BlockSealer(const ArchiveSealing& sealing, ArchiveOutput& output);

    // False when memory ran out.
    bool Ready() const { return pending && sealed; }
    // Begins the block of entry number entry.
    void Start(std::uint64_t entry);
    // False when the output broke.
    bool Add(const unsigned char* bytes, std::size_t length);
    bool Finish();

private:
    bool SealPending(bool last);
    // Seals chunks whole chunks of bytes (none the last) on a few threads, and writes them.
    bool SealWhole(const unsigned char* bytes, std::size_t chunks);

    const ArchiveSealing& sealing;
    ArchiveOutput& output;
    std::unique_ptr<unsigned char[]> pending;
    std::unique_ptr<unsigned char[]> sealed;
    std::unique_ptr<unsigned char[]> whole;  // SealWhole's, for wholeCapacity chunks
    std::size_t wholeCapacity = 0;
    std::size_t pendingLength = 0;
    std::uint64_t entry = 0;
    std::uint64_t chunk = 0;
    std::string context;
};
