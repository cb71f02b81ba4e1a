// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/write/archive_sealing.h"
#include "engine/write/sealed_output.h"

// Seals one block's compressed stream as it comes, in order, into chunks written to the
// output (chunk_seal.h): a chunk is sealed once a byte after it has come, so that the last
// one, and only it, is sealed as the last. This thread seals only the chunks that straddle
// what it is given in turn; the whole chunks inside bytes handed over with their owner are
// queued for the run's workers (sealed_output.h). The bytes do not depend on who seals.
class BlockSealer {
public:
    BlockSealer(const ArchiveSealing& sealing, SealedOutput& output);

    // False when memory ran out.
    bool Ready() const { return pending && sealed; }
    // Begins the block numbered number (block_writer.h says how blocks are numbered).
    void Start(std::uint64_t number);
    // Adds length bytes at bytes; when owner holds them, their whole chunks may be sealed
    // on the workers and owner is taken. False when the output broke or memory ran out.
    bool Add(const unsigned char* bytes, std::size_t length,
             std::unique_ptr<unsigned char[]> owner = nullptr);
    bool Finish();

private:
    bool SealPending(bool last);
    seal::ChunkBinding Binding() const;

    const ArchiveSealing& sealing;
    SealedOutput& output;
    std::unique_ptr<unsigned char[]> pending;
    std::unique_ptr<unsigned char[]> sealed;
    std::size_t pendingLength = 0;
    std::uint64_t block = 0;
    std::uint64_t chunk = 0;
    std::string context;
};
