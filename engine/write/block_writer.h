// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "engine/format/block_numbers_record.h"
#include "engine/format/index_extension.h"
#include "engine/platform/archive_output.h"
#include "engine/run/run_context.h"
#include "engine/run/run_result.h"
#include "engine/write/archive_sealing.h"
#include "engine/write/block_sealer.h"
#include "engine/write/listed_file.h"
#include "engine/write/sealed_output.h"

enum class BlocksOutcome { Written, WriteFailed, Stopped };

// Where the blocks go: the archive's output, through the queue that lets the workers seal
// what they can (sealed_output.h), and the sealer when the archive is sealed.
struct BlockSinks {
    ArchiveOutput& output;
    SealedOutput& sealedOutput;
    BlockSealer* sealer;  // null: plain blocks
    const ArchiveSealing* sealing;  // null: plain blocks
};

// What the blocks give the rest of the archive, and the files that failed in them.
struct WrittenBlocks {
    std::string indexText;  // one entry line per block, appended
    std::vector<format::EntryAttributes> attributes;
    std::vector<format::PieceTableRecord> pieceTables;
    // Sealed: where the blocks' numbers run ahead of their entries' positions.
    std::vector<format::BlockNumberRun> blockNumbers;
    std::vector<LeftOutInput> leftOut;  // appended
};

// Writes one block per listed file to output, in list order, its entry line to
// written.indexText, its bits and time to written.attributes and, for a file of several
// pieces, its piece table to written.pieceTables. The pieces are read and deflated on the
// run's worker threads; this thread writes them in order and alone shows messages and
// advances the progress: a StepProgress per stored file, AddBytesDone per piece written. A
// file that does not open is named in a message (the first 20 of a run; the rest are
// counted in one as the run ends, unless it was stopped); it, and every file that cannot be
// read in full or is no regular file, goes to written.leftOut with its reason, and whatever
// of its block was written is taken back. WriteFailed: the output broke, or a failed block
// could not be taken back from an output that is written in place. With sealing, each
// block's compressed stream is written sealed in chunks (block_sealer.h), bound to its
// block's number: its file's place among the files that something was found at when
// listed, so that a number is never sealed for two files, a failed one's included, and a
// path that was missing from the start takes none; where numbers run ahead of the
// entries' positions they go to written.blockNumbers. The workers seal what they can (sealed_output.h), and the bytes
// do not depend on it.
BlocksOutcome WriteBlocks(const RunContext& run, const ListedFiles& listed,
                          ArchiveOutput& output, const ArchiveSealing* sealing,
                          WrittenBlocks& written);
