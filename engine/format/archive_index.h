// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/format/block_numbers_record.h"
#include "engine/format/index_extension.h"
#include "engine/format/index_reader.h"
#include "engine/format/sealed_index_record.h"

// An archive's whole index: its entry lines and what its extension adds. It lies either
// in the index area (the text, a NUL, the extension, zero filler), or, when that would not
// fit, in an index block right before the verifier words, which the area's extension
// points at while its visible text holds no entry: a reader of the plain layout then
// finds an empty archive and writes nothing.
namespace format {

// At most this many entries, folders and links together, and an index block of at most
// MostIndexBlockBytes inflated: caps on what a hostile index can make a reader allocate.
constexpr std::size_t MostEntries = 10000000;
constexpr std::uint64_t MostIndexBlockBytes = std::uint64_t{1} << 30;

struct ArchiveIndex {
    // Names as stored: whole relative paths when relativePaths, else cut after their
    // last '/' as the plain layout's readers cut them.
    std::vector<IndexEntry> entries;
    bool relativePaths = false;
    // By entry; empty when the archive stores none (files then get 0666 less the umask).
    std::vector<std::optional<EntryAttributes>> attributes;
    std::vector<FolderRecord> folders;
    std::vector<SymbolicLinkRecord> links;
    // Each for an entry of the index, in the order of the records. A table is only a
    // way to inflate faster: one that cannot be read is passed over, and the extractor
    // checks the others against their entries before it uses one.
    std::vector<PieceTableRecord> pieceTables;
    // The numbers a sealed archive's blocks are bound to, where they are not the entries'
    // positions (block_numbers_record.h); empty: every block has its entry's position.
    std::vector<BlockNumberRun> blockNumbers;
};

enum class IndexStatus {
    Read,     // index holds it all
    InBlock,  // the index lies in the block that block describes
    Sealed,   // the index is sealed as sealed describes; it needs the password
    Damaged,  // the extension is damaged, or says what cannot be
    TooNew,   // the archive needs a newer reader
};

struct IndexRead {
    IndexStatus status = IndexStatus::Damaged;
    ArchiveIndex index;
    IndexBlockRecord block;
    SealedIndexRecord sealed;
};

// Reads an index from bytes: the index area (inBlock false), or an inflated index block or
// opened sealed index (inBlock true), which may point at no further block or sealed index.
// An area that points at an index block or holds a sealed index holds no entry line, and
// folders and links come only with relative paths (Damaged otherwise).
IndexRead ReadArchiveIndex(const unsigned char* bytes, std::size_t length, bool inBlock);

// The writer's side. The index text of lines (the markers around them), a NUL and the
// extension of records when there are any: what an index block holds, and what the area
// holds before its filler.
std::string IndexBytes(const std::string& lines, const std::vector<Record>& records);
// The same made in place: index holds IndexHeader and the lines, and gets the rest.
void EndIndex(std::string& index, const std::vector<Record>& records);

// The index area that points at an index block: no entry line, and an extension holding
// only the block's record; the filler up to areaSize.
std::string AreaPointingAt(const IndexBlockRecord& block, std::size_t areaSize);

}  // namespace format
