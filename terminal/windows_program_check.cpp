// SPDX-License-Identifier: MIT
#include "terminal/windows_program_check.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/seal/sha256.h"

namespace terminal {

// Derives the places of the companion executable from the running program's own path, and compares
// a candidate's bytes with a known digest, hashing 64 KiB at a time so that the file need not fit
// in memory.
std::vector<std::string> WindowsProgramPlaces(const std::string& programPath)
{
    const std::size_t slash = programPath.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : programPath.substr(0, slash);
    return {folder + "/quillpack.exe", folder + "/../lib/quillpack/quillpack.exe"};
}

bool HasSha256(const InputFile& file, const std::string& hexDigest)
{
    constexpr std::size_t PieceSize = 1 << 16;
    std::vector<unsigned char> piece(PieceSize);
    seal::Sha256 hash;
    for (std::int64_t offset = 0; offset < file.Size();) {
        const std::size_t length =
            static_cast<std::size_t>(std::min<std::int64_t>(PieceSize, file.Size() - offset));
        if (!file.ReadAt(offset, piece.data(), length))
            return false;
        hash.Update(piece.data(), length);
        offset += static_cast<std::int64_t>(length);
    }
    // With size 0 the loop makes no pass, so IsOpen is what tells a file that never opened from an
    // empty one.
    return file.IsOpen() && hash.FinalHex() == hexDigest;
}

}  // namespace terminal
