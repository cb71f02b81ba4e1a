// SPDX-License-Identifier: MIT
#include "engine/format/byte_cursor.h"

namespace format {

// Turns unsigned numbers into bytes appended to a string and reads them back. The two append
// functions fix the layouts that Number and Compact undo. The cursor's reads share a position, a
// count of bytes left and a failed flag: a good read moves the first two together, while a refused
// one sets the flag, after which later reads take nothing.
void AppendLittleEndian(std::string& out, std::uint64_t value, std::size_t bytes)
{
    for (std::size_t i = 0; i < bytes; ++i)
        out += static_cast<char>(static_cast<unsigned char>(value >> (8 * i)));
}

void AppendCompact(std::string& out, std::uint32_t value)
{
    // 300 becomes AC 02: its low seven bits 0x2C with the top bit set, then 300 >> 7 = 2. Zero
    // still gets one byte.
    constexpr std::uint32_t More = 0x80;
    for (; value >= More; value >>= 7)
        out += static_cast<char>(static_cast<unsigned char>((value & 0x7f) | More));
    out += static_cast<char>(static_cast<unsigned char>(value));
}

bool ByteCursor::Compact(std::uint32_t& value)
{
    // Five bytes carry up to 35 bits, so they are gathered in 64 and the range is checked at the
    // last byte.
    constexpr unsigned MostBytes = 5;
    std::uint64_t gathered = 0;
    for (unsigned i = 0; i < MostBytes && !failed && left > 0; ++i) {
        const unsigned char byte = *at++;
        --left;
        gathered |= static_cast<std::uint64_t>(byte & 0x7f) << (7 * i);
        if ((byte & 0x80) == 0) {
            // A last byte of zero after others is a longer form than needed.
            if ((i > 0 && byte == 0) || gathered > 0xffffffffu)
                break;
            value = static_cast<std::uint32_t>(gathered);
            return true;
        }
    }
    failed = true;
    return false;
}

bool ByteCursor::Number(std::size_t bytes, std::uint64_t& value)
{
    // Tested before value is touched, so a refused read leaves the caller's number as it was.
    if (failed || bytes > 8 || bytes > left) {
        failed = true;
        return false;
    }
    value = 0;
    for (std::size_t i = 0; i < bytes; ++i)
        value |= static_cast<std::uint64_t>(at[i]) << (8 * i);
    at += bytes;
    left -= bytes;
    return true;
}

bool ByteCursor::Bytes(std::size_t length, std::string& out)
{
    if (failed || length > left) {
        failed = true;
        return false;
    }
    out.assign(reinterpret_cast<const char*>(at), length);
    at += length;
    left -= length;
    return true;
}

std::string ByteCursor::Rest()
{
    std::string rest;
    // After a failure Left() is 0 and Bytes refuses, so the result is empty.
    Bytes(Left(), rest);
    return rest;
}

}  // namespace format
