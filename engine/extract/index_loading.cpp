// SPDX-License-Identifier: MIT
#include "engine/extract/index_loading.h"

#include <algorithm>
#include <limits>
#include <string>

#include "engine/extract/entry_inflation.h"
#include "engine/extract/program_part_end.h"
#include "engine/format/archive_format.h"

LoadedIndex LoadIndex(const InputFile& image, std::int64_t indexOffset,
                      const std::vector<unsigned char>& area)
{
    LoadedIndex loaded;
    const std::int64_t verifierStart = indexOffset - static_cast<std::int64_t>(format::VerifierSize);
    format::IndexRead read = format::ReadArchiveIndex(area.data(), area.size(), false);
    if (read.status == format::IndexStatus::InBlock) {
        const format::IndexBlockRecord& block = read.block;
        // The block lies inside the image before the verifier, and its size is one that
        // its stored bytes could inflate to; the area's cap holds already.
        if (verifierStart < 0 ||
            block.storedSize > static_cast<std::uint64_t>(verifierStart) || block.storedSize == 0 ||
            !CouldInflateTo(static_cast<std::int64_t>(block.storedSize),
                            static_cast<std::int64_t>(block.size)))
            return loaded;
        const std::int64_t start = verifierStart - static_cast<std::int64_t>(block.storedSize);
        std::string bytes;
        if (!InflateIndexInto(image,
                              {start, static_cast<std::int64_t>(block.storedSize),
                               static_cast<std::int64_t>(block.size)},
                              bytes))
            return loaded;
        read = format::ReadArchiveIndex(reinterpret_cast<const unsigned char*>(bytes.data()),
                                        bytes.size(), true);
        loaded.blocksEnd = start;
    } else if (read.status == format::IndexStatus::Sealed && !read.sealed.inArea) {
        // The sealed index lies before the verifier, as an index block would.
        if (verifierStart < 0 || read.sealed.storedSize > static_cast<std::uint64_t>(verifierStart))
            return loaded;
        loaded.blocksEnd = verifierStart - static_cast<std::int64_t>(read.sealed.storedSize);
    } else {
        loaded.blocksEnd = verifierStart;
    }
    loaded.sealed = std::move(read.sealed);
    loaded.status = read.status;
    loaded.index = std::move(read.index);
    return loaded;
}

namespace {

// The entries' blocks fill exactly what lies between the program in front and the end of
// the blocks: an index without entries leaves nothing there, so an archive whose extension
// was wiped (a sealed one's, say) does not read as an empty plain one while its blocks are
// there, and bytes put after the program or a stored size that lies are damage. A line
// without a usable stored size (its own damage) says nothing of its block's length: the
// others must then still fit, and what they leave may be that block. A front whose end
// cannot be told is not held against this.
bool BlocksAccountedFor(const InputFile& image, const LoadedIndex& loaded)
{
    const std::optional<std::int64_t> programEnd = ProgramPartEnd(image);
    if (!programEnd)
        return false;
    std::int64_t stored = 0;
    bool everySizeKnown = true;
    for (const format::IndexEntry& entry : loaded.index.entries) {
        if (!entry.storedSize) {
            everySizeKnown = false;
            continue;
        }
        if (*entry.storedSize > loaded.blocksEnd - stored)
            return false;
        stored += *entry.storedSize;
    }
    return everySizeKnown ? *programEnd + stored == loaded.blocksEnd
                          : *programEnd + stored <= loaded.blocksEnd;
}

// A sealed archive's verifier words are the first bytes of its words subkey: once the index
// has opened with the key, any other bytes there are damage.
bool SealedWordsHold(const IndexPlace& place, const LoadedIndex& loaded)
{
    if (!loaded.key)
        return true;
    unsigned char words[format::VerifierSize];
    const std::int64_t start = place.offset - static_cast<std::int64_t>(format::VerifierSize);
    return start >= 0 && place.image.ReadAt(start, words, sizeof words) &&
           std::equal(words, words + sizeof words, loaded.key->WordsKey());
}

}  // namespace

OpenedIndex OpenIndex(const IndexPlace& place, std::string_view password,
                      const std::atomic<bool>& stopFlag)
{
    OpenedIndex opened{IndexOpening::Damaged, LoadIndex(place.image, place.offset, place.area)};
    if (opened.loaded.status == format::IndexStatus::Sealed) {
        switch (OpenSealedIndex(place.image, password, stopFlag, opened.loaded)) {
        case SealedOpening::Opened: break;
        case SealedOpening::WrongPassword: opened.opening = IndexOpening::WrongPassword; return opened;
        case SealedOpening::Stopped: opened.opening = IndexOpening::Stopped; return opened;
        case SealedOpening::Damaged: return opened;
        case SealedOpening::TooNew: opened.opening = IndexOpening::TooNew; return opened;
        case SealedOpening::Unavailable: opened.opening = IndexOpening::NoEncryption; return opened;
        case SealedOpening::TooCostly:
            opened.opening = IndexOpening::KeyDerivationTooCostly;
            return opened;
        case SealedOpening::TooWeak: opened.opening = IndexOpening::KeyDerivationTooWeak; return opened;
        }
    }
    switch (opened.loaded.status) {
    case format::IndexStatus::Read:
        // Block numbers bind sealed chunks: a plain index block that holds them is none the
        // writer made.
        opened.opening = BlocksAccountedFor(place.image, opened.loaded) &&
                                 SealedWordsHold(place, opened.loaded) &&
                                 (opened.loaded.key || opened.loaded.index.blockNumbers.empty())
                             ? IndexOpening::Opened
                             : IndexOpening::Damaged;
        break;
    case format::IndexStatus::TooNew: opened.opening = IndexOpening::TooNew; break;
    case format::IndexStatus::Damaged:
    case format::IndexStatus::InBlock:
    case format::IndexStatus::Sealed: break;
    }
    return opened;
}
