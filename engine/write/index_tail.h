// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "engine/blowfish/password_verifier.h"
#include "engine/format/index_extension.h"
#include "engine/platform/archive_output.h"
#include "engine/write/archive_sealing.h"

enum class TailOutcome {
    Written,
    TooLarge,     // the index would need an index block beyond its cap; nothing written
    WriteFailed,  // the output broke
};

// What goes after the last file block. index holds format::IndexHeader and the entry
// lines; the rest of the index is made in it, so that a run holds one index text at a time
// (a million entries' is tens of megabytes).
struct IndexTail {
    std::string index;
    std::vector<format::Record> records;  // of its extension, the piece tables apart
    const std::vector<format::PieceTableRecord>& pieceTables;
    VerifierWords verifier;
};

// Writes everything after the last file block. An index (the entry lines and the records
// of its extension) that fits the area goes there, after the verifier words: an archive of
// files only is then laid out exactly as the plain layout's writer lays it out, with the
// extension after the NUL. A larger one goes into an index block before the verifier
// words, deflated piece by piece like a file, and the area points at it. With sealing the
// index is deflated, padded and sealed (sealed_index_record.h): in the area's one record when it
// fits there, else before the verifier words; the area then shows no entry either way.
//
// The piece tables follow the other records where there is room for them, and never decide
// where the index goes: an index that fits the area without them stays there with those
// tables that still fit (in order; each that does not is left out), and one in an index
// block (or sealed) takes them as far as the block's cap allows. An entry without its table
// is inflated in one go.
//
// The area is format::IndexAreaSize bytes. The pieces of an index block (or of a sealed
// index) are deflated on up to `workers` threads; its bytes do not depend on them.
TailOutcome WriteIndexTail(ArchiveOutput& output, IndexTail tail, const ArchiveSealing* sealing,
                           unsigned workers);
