// SPDX-License-Identifier: MIT
#pragma once

#include <zlib.h>

#include <cstdint>
#include <stdexcept>
#include <string>

#include "engine/format/archive_format.h"

// Assembles archive bytes by hand, independently of the writer: the self image, the
// blocks, the two verifier words (first word first), the index text, and zero bytes
// up to the end of the index area (none when the text fills or overfills it).
inline std::string AssembleArchive(const std::string& selfImage, const std::string& blocks,
                                   std::uint32_t firstWord, std::uint32_t secondWord,
                                   const std::string& indexText)
{
    std::string image = selfImage + blocks;
    unsigned char word[format::VerifierWordSize];
    format::StoreWord(firstWord, word);
    image.append(reinterpret_cast<const char*>(word), sizeof word);
    format::StoreWord(secondWord, word);
    image.append(reinterpret_cast<const char*>(word), sizeof word);
    image += indexText;
    if (indexText.size() < static_cast<std::size_t>(format::IndexAreaSize))
        image.append(format::IndexAreaSize - indexText.size(), '\0');
    return image;
}

// One zlib stream at level 4, as the writer makes it.
inline std::string CompressLevel4(const std::string& data)
{
    uLongf length = compressBound(data.size());
    std::string block(length, '\0');
    if (compress2(reinterpret_cast<Bytef*>(block.data()), &length,
                  reinterpret_cast<const Bytef*>(data.data()), data.size(), 4) != Z_OK)
        throw std::runtime_error("compress2 failed");
    block.resize(length);
    return block;
}

// An index text with the given entry lines between the two markers.
inline std::string IndexText(const std::string& entryLines)
{
    return std::string(format::IndexHeader) + entryLines + format::EndMarker;
}
