// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/format/block_codec.h"
#include "engine/platform/input_file.h"
#include "engine/write/listed_file.h"
#include "engine/write/piece_deflate.h"

// The listed files as one flat list of jobs of about a piece of input each, in list
// order, read and deflated on whichever worker thread takes a job: a file larger than a
// piece gives one job per piece, smaller files next to each other share one, so that
// every job is worth the hand-over and the ordered window holds about as much work as it
// holds jobs. A file of one piece is opened, read and closed by its job alone; a longer
// one is opened by the first of its pieces to run and closed when the writer is done with
// it, so that only the files inside the window are open. Once one piece of a file fails,
// its other pieces skip. Only the longer files have a slot of shared state: a walk of
// millions of small files costs a few bytes each here.
class PieceSource {
public:
    // One piece of one file.
    struct Unit {
        std::size_t file;
        std::size_t piece;
        bool last;  // the file's last piece
    };

    enum class Outcome {
        Deflated,
        Missing,     // nothing to open at its path: the user is told
        CannotOpen,  // something is there that does not open: the user is told
        NotRegular,  // no regular file: it fails without a message
        Unusable,    // not the file the survey saw (another file or a link put in its
                     // place, or of another size), unreadable, or out of memory: it fails
                     // without a message
        Skipped,     // another piece of the file failed
        Stopped,     // the run was asked to stop
    };

    struct Piece {
        Outcome outcome = Outcome::Skipped;
        DeflatedPiece deflated;
        std::size_t inputLength = 0;
    };

    // A job's units and their pieces, in the same order.
    struct Result {
        std::vector<Unit> units;
        std::vector<Piece> pieces;
    };

    // How each piece is compressed: deflated (piece_deflate.h), or a zstd frame at
    // zstdLevel (piece_zstd.h).
    struct Compression {
        format::BlockCodec codec = format::BlockCodec::Zlib;
        int zstdLevel = 0;
    };

    // stopFlag is asked before each piece.
    PieceSource(const ListedFiles& listed, const std::atomic<bool>& stopFlag,
                Compression compression);

    std::size_t JobCount() const { return jobCount; }
    // Thread-safe; jobs holding pieces of one file may run at once. A file of one piece
    // is closed here.
    Result Produce(std::size_t job);
    // Closes a file of several pieces; the writer calls it after the file's last piece.
    void Release(std::size_t file);

private:
    // A file of several pieces, opened once for all of them.
    struct FileSlot {
        std::mutex mutex;
        bool tried = false;
        Outcome openOutcome = Outcome::Unusable;
        InputFile input;
        std::atomic<bool> failed{false};
    };

    std::vector<Unit> UnitsOf(std::size_t job) const;
    std::size_t EndJob(std::size_t file) const { return firstJob[file] + PieceCount(files[file]); }
    FileSlot& SlotOf(std::size_t file);
    // Opens the file into input and checks that it is the file the survey saw.
    Outcome OpenListed(std::size_t file, InputFile& input) const;
    Outcome OpenOnce(FileSlot& slot, std::size_t file);
    Piece Fail(FileSlot* slot, Outcome outcome);
    Piece ProducePiece(const Unit& unit);
    Piece ReadAndDeflate(const Unit& unit, const InputFile& input);

    const ListedFiles& listed;
    const std::vector<ListedFile>& files;
    const std::atomic<bool>& stopFlag;
    const Compression compression;
    std::vector<std::size_t> firstJob;    // of each file
    std::size_t jobCount = 0;
    std::vector<std::size_t> slotFiles;   // the files of several pieces, in list order
    std::unique_ptr<FileSlot[]> slots;    // theirs, in the same order
};
