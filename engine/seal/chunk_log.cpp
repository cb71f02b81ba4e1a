// SPDX-License-Identifier: MIT
#include "engine/seal/chunk_log.h"

namespace seal {

// Collects pairs under a mutex and hands out a copy, which later notes from sealing threads cannot
// change.
void ChunkLog::Note(std::uint64_t block, std::uint64_t chunk)
{
    std::lock_guard<std::mutex> lock(mutex);
    noted.emplace_back(block, chunk);
}

std::vector<ChunkLog::Nonce> ChunkLog::Noted() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return noted;
}

}  // namespace seal
