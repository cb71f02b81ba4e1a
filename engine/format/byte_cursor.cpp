// SPDX-License-Identifier: MIT
#include "engine/format/byte_cursor.h"

namespace format {

void AppendLittleEndian(std::string& out, std::uint64_t value, std::size_t bytes)
{
    for (std::size_t i = 0; i < bytes; ++i)
        out += static_cast<char>(static_cast<unsigned char>(value >> (8 * i)));
}

bool ByteCursor::Number(std::size_t bytes, std::uint64_t& value)
{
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
    Bytes(Left(), rest);
    return rest;
}

}  // namespace format
