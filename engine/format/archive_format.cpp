// SPDX-License-Identifier: MIT
#include "engine/format/archive_format.h"

#include <string>

namespace format {

std::string EntryLine(std::string_view name, std::uint64_t uncompressedSize,
                      std::uint64_t compressedSize)
{
    std::string line;
    line.reserve(name.size() + 44);
    AppendEntryLine(line, name, uncompressedSize, compressedSize);
    return line;
}

void AppendEntryLine(std::string& index, std::string_view name, std::uint64_t uncompressedSize,
                     std::uint64_t compressedSize)
{
    // Plain decimals, whatever the locale: no sign, grouping or fill. (No stream: the
    // streams would weigh the Windows program down by a megabyte.)
    index += name;
    index += PathEnd;
    index += std::to_string(uncompressedSize);
    index += SizeSeparator;
    index += std::to_string(compressedSize);
    index += LineEnd;
}

std::string StoredName(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void StoreWord(std::uint32_t word, unsigned char* out)
{
    for (std::size_t i = 0; i < VerifierWordSize; ++i)
        out[i] = static_cast<unsigned char>(word >> (8 * i));
}

std::uint32_t LoadWord(const unsigned char* in)
{
    std::uint32_t word = 0;
    for (std::size_t i = 0; i < VerifierWordSize; ++i)
        word |= static_cast<std::uint32_t>(in[i]) << (8 * i);
    return word;
}

}  // namespace format
