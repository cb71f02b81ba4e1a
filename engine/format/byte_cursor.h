// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Little-endian numbers written to and read from bytes that may be damaged or hostile:
// every read checks what is left before it takes anything, and a read that cannot be
// served leaves the cursor failed for good.
namespace format {

void AppendLittleEndian(std::string& out, std::uint64_t value, std::size_t bytes);
// A number in as few bytes as it needs: seven bits per byte, least significant first, the
// top bit set on every byte but the last.
void AppendCompact(std::string& out, std::uint32_t value);

class ByteCursor {
public:
    ByteCursor(const unsigned char* bytes, std::size_t length) : at(bytes), left(length) {}

    // Reads a little-endian number of `bytes` bytes (at most 8).
    bool Number(std::size_t bytes, std::uint64_t& value);
    // Reads a number as AppendCompact writes it; one of more than 32 bits, or with more
    // bytes than it needs, fails.
    bool Compact(std::uint32_t& value);
    // Takes length bytes as they are.
    bool Bytes(std::size_t length, std::string& out);
    // Takes everything that is left.
    std::string Rest();
    std::size_t Left() const { return failed ? 0 : left; }
    bool Failed() const { return failed; }

private:
    const unsigned char* at;
    std::size_t left;
    bool failed = false;
};

}  // namespace format
