// SPDX-License-Identifier: MIT
#include "engine/format/archive_format.h"

#include <locale>
#include <sstream>

namespace format {

std::string EntryLine(const std::string& name, std::uint64_t uncompressedSize,
                      std::uint64_t compressedSize)
{
    // A fresh stream per line: default formatting, so no sign, grouping or fill.
    std::ostringstream sizes;
    sizes.imbue(std::locale::classic());
    sizes << uncompressedSize << SizeSeparator << compressedSize;
    std::string line;
    line.reserve(name.size() + 44);
    line += name;
    line += PathEnd;
    line += sizes.str();
    line += LineEnd;
    return line;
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
