// SPDX-License-Identifier: MIT
#include "engine/seal/sealing_scheme.h"

namespace seal {

KdfVerdict Judge(const KdfParameters& parameters)
{
    // Memory within its cap keeps the product far inside 64 bits.
    if (parameters.memoryBytes > MostMemoryBytes ||
        parameters.passes * parameters.memoryBytes > MostPassBytes)
        return KdfVerdict::TooCostly;
    if (parameters.passes < LeastPasses || parameters.memoryBytes < LeastMemoryBytes)
        return KdfVerdict::TooWeak;
    return KdfVerdict::Acceptable;
}

bool Acceptable(const KdfParameters& parameters)
{
    return Judge(parameters) == KdfVerdict::Acceptable;
}

std::uint64_t ChunkCount(std::uint64_t streamLength)
{
    return streamLength == 0 ? 1 : (streamLength + ChunkSize - 1) / ChunkSize;
}

std::uint64_t SealedLength(std::uint64_t streamLength)
{
    return streamLength + ChunkCount(streamLength) * TagSize;
}

std::optional<std::uint64_t> StreamLength(std::uint64_t sealedLength)
{
    // Every chunk but the last is whole; the last holds at least its tag, and a byte
    // unless it is the only one.
    const std::uint64_t whole = sealedLength / SealedChunkSize;
    const std::uint64_t rest = sealedLength % SealedChunkSize;
    if (rest == 0 && whole == 0)
        return std::nullopt;
    if (rest != 0 && (rest < TagSize || (rest == TagSize && whole > 0)))
        return std::nullopt;
    const std::uint64_t chunks = whole + (rest != 0 ? 1 : 0);
    return sealedLength - chunks * TagSize;
}

}  // namespace seal
