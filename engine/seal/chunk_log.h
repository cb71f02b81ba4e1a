// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

// A test seam: every (block number, chunk number) sealed under a binding that carries this
// log, from whichever thread sealed it, so that a test can show that no nonce was used
// twice in a run. Production runs carry none.
namespace seal {

class ChunkLog {
public:
    using Nonce = std::pair<std::uint64_t, std::uint64_t>;  // block, chunk

    void Note(std::uint64_t block, std::uint64_t chunk);
    // Everything noted so far, in no particular order.
    std::vector<Nonce> Noted() const;

private:
    mutable std::mutex mutex;
    std::vector<Nonce> noted;
};

}  // namespace seal
