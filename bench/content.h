// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>

// Deterministic file content for the benchmark corpus. The same seed gives the same
// bytes on every machine: the generator is spelled out here rather than taken from the
// standard library, whose distributions differ between implementations.
class ContentGenerator {
public:
    explicit ContentGenerator(std::uint64_t seed) : state(seed) {}

    // The next 64 pseudo-random bits (splitmix64).
    std::uint64_t Next();
    // A number in [low, high].
    std::uint64_t Between(std::uint64_t low, std::uint64_t high);

    // Prose from a small vocabulary, in lines: compresses about as well as source text.
    void FillText(unsigned char* out, std::size_t length);
    // Records of slowly changing integers, small fields and zero runs, the way tables
    // and executables look: compresses roughly by half.
    void FillBinary(unsigned char* out, std::size_t length);
    // Uniform random bytes: deflate cannot shrink them.
    void FillRandom(unsigned char* out, std::size_t length);

private:
    std::uint64_t state;
    std::uint32_t counter = 0;
};
