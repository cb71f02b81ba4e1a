// SPDX-License-Identifier: MIT
#include "engine/extract/split_entry.h"

#include <zlib.h>

#include <new>

#include "engine/extract/entry_inflation.h"
#include "engine/extract/entry_placing.h"
#include "engine/extract/piece_inflation.h"
#include "engine/extract/zstd_block.h"
#include "engine/format/archive_format.h"

namespace {

std::atomic<std::uint64_t> inflatedInPieces{0};

std::unique_ptr<unsigned char[]> Buffer(std::size_t length)
{
    // The nothrow form gives null when memory is short, which InflateOne tests for. The bytes
    // start uninitialized.
    return std::unique_ptr<unsigned char[]>(new (std::nothrow) unsigned char[length]);
}

}  // namespace

std::uint64_t EntriesInflatedInPieces()
{
    return inflatedInPieces.load(std::memory_order_relaxed);
}

// lengths refers to the planned entry's own table, so planned must outlive this object. Members
// are initialized in the order the class declares them: lengths must stay declared before the
// members sized from it.
SplitEntry::SplitEntry(const PlannedEntry& planned, format::BlockCodec codec)
    : planned(planned),
      zstd(codec == format::BlockCodec::Zstd),
      lengths(*planned.pieceLengths),
      offsets(lengths.size()),
      adlers(lengths.size()),
      piecesLeft(lengths.size())
{
    // Running sum of the compressed lengths: pieces of 100, 80 and 120 bytes start at 0, 100 and
    // 180 in the block.
    std::int64_t offset = 0;
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        offsets[i] = offset;
        offset += lengths[i];
    }
}

void SplitEntry::RunPiece(std::size_t piece, const InflationSetting& setting,
                          std::unique_ptr<WorkerState>& state)
{
    // Stays false when a stop was asked for or memory runs out, and the piece is still counted
    // down below. A bad_alloc leaving this method would skip that, and the entry would never be
    // settled.
    bool held = false;
    try {
        held = !setting.stopRequested() &&
               InflateOne(piece, setting, StateOf(state, setting.destination));
    } catch (const std::bad_alloc&) {
        // No memory for the file's bookkeeping: the whole-entry path tries again.
    }
    if (!held)
        failed.store(true, std::memory_order_relaxed);
    // fetch_sub gives the count before the subtraction, so exactly one worker sees 1. The
    // acquire-release order lets that worker see the checksums, the trailer and the failed flag
    // the others wrote before their own countdown, hence failed is set first.
    if (piecesLeft.fetch_sub(1, std::memory_order_acq_rel) == 1)
        Settle(setting, state);
}

bool SplitEntry::FileReady(const InflationSetting& setting, WorkerState& worker,
                           ReplacementFile*& out)
{
    // Held while the file is created, so pieces starting meanwhile wait and then share the one
    // result.
    std::lock_guard<std::mutex> lock(fileMutex);
    const Destination& destination = setting.destination;
    if (!fileTried) {
        // Set before the attempt, so a creation that fails or throws is not repeated by each later
        // piece.
        fileTried = true;
        if (destination.writing) {
            TemporaryFile temporary;
            if (destination.root->IsOpen())
                temporary = TemporaryFileFor(planned, destination, worker.way);
            file = std::move(temporary.file);
            refusalReason = std::move(temporary.systemReason);
            refusalForSpace = temporary.outOfSpace;
            // The pieces' blocks of zeros stay holes where the file system keeps them.
            if (file && !file->Reserve(static_cast<std::uint64_t>(planned.block.size))) {
                // The reason is read out before the reset destroys the file that holds it.
                refusalReason = file->FailureReason();
                refusalForSpace = file->FailedForSpace();
                file.reset();
            }
            if (!file)
                refusal = OutcomeWithout(temporary);
        }
    }
    out = file.get();
    // Without writing, this is true with a null out: the pieces are then decoded and checked only.
    // When writing, a null file without a refusal means creation threw, and the piece fails.
    return !refusal && (file || !destination.writing);
}

bool SplitEntry::InflateOne(std::size_t piece, const InflationSetting& setting,
                            WorkerState& worker)
{
    ReplacementFile* output = nullptr;
    if (!FileReady(setting, worker, output))
        return false;
    const std::size_t length = lengths[piece];
    const bool last = piece + 1 == PieceCount();
    const std::uint64_t start = static_cast<std::uint64_t>(piece) * format::PieceSize;
    // Every piece but the last opens to PieceSize bytes. A block of two and a half PieceSize has
    // three pieces, the last starting at twice PieceSize and giving the remaining half.
    const std::size_t expected = last ? static_cast<std::size_t>(
                                            static_cast<std::uint64_t>(planned.block.size) - start)
                                      : format::PieceSize;
    const std::unique_ptr<unsigned char[]> in = Buffer(length);
    const std::unique_ptr<unsigned char[]> out = Buffer(expected);
    const std::unique_ptr<BlockBytes> bytes = BytesOfBlock(planned, setting);
    if (!in || !out || !bytes || !bytes->Read(offsets[piece], in.get(), length))
        return false;
    InflatedPiece inflated;
    if (zstd) {
        if (!DecodeZstdPiece(in.get(), length, out.get(), expected))
            return false;
    } else {
        const PieceRole role = piece == 0 ? PieceRole::First : last ? PieceRole::Last : PieceRole::Middle;
        if (!InflatePiece(in.get(), length, role, out.get(), expected, inflated))
            return false;
    }
    if (output && !output->WriteAt(start, out.get(), expected))
        return false;
    // Each piece writes its own slot and the last piece alone the trailer, so neither needs a
    // lock. They are read only after the countdown reaches zero.
    adlers[piece] = inflated.adler;
    if (last)
        trailer = inflated.trailer;
    // Both counters grow by the same amount, and only once the piece has held, so Settle can work
    // out what is still owed.
    counted.fetch_add(expected, std::memory_order_relaxed);
    setting.bytesDone.fetch_add(expected, std::memory_order_relaxed);
    return true;
}

bool SplitEntry::WholeHolds() const
{
    // zstd frames carry no checksum of the whole (the seal vouches for every byte): each
    // frame's giving exactly its part is all there is to hold.
    if (zstd)
        return true;
    // adler32_combine needs the opened length of the part being appended, not its compressed
    // length: PieceSize for the middle pieces, the remainder for the last.
    std::uint32_t whole = adlers[0];
    for (std::size_t i = 1; i < PieceCount(); ++i) {
        const std::int64_t length = i + 1 < PieceCount()
                                        ? static_cast<std::int64_t>(format::PieceSize)
                                        : planned.block.size -
                                              static_cast<std::int64_t>(i * format::PieceSize);
        whole = static_cast<std::uint32_t>(
            adler32_combine(whole, adlers[i], static_cast<z_off_t>(length)));
    }
    return whole == trailer;
}

void SplitEntry::Settle(const InflationSetting& setting, std::unique_ptr<WorkerState>& state)
{
    // A refusal is final: the entry is not inflated again, even though its pieces failed too.
    if (refusal) {
        settled.outcome = *refusal;
        // A file that could not be created for lack of space is tried again as one
        // whose writing lacked it.
        settled.NoteFailure(std::move(refusalReason), refusalForSpace);
    } else if (!failed.load(std::memory_order_relaxed) && WholeHolds()) {
        settled.outcome = EntryOutcome::Extracted;
        settled.file = std::move(file);
        // Null when the run writes nothing; the entry then counts as extracted with no file to
        // place.
        if (settled.file)
            PlaceCompleteFile(settled, planned.index, planned.time,
                              setting.destination.existing, setting.destination.made);
        inflatedInPieces.fetch_add(1, std::memory_order_relaxed);
    } else {
        // Drops the partly written file before the second pass makes its own.
        file.reset();
        // The pieces' bytes are in the run's already: the second pass counts apart.
        std::atomic<std::uint64_t> again{0};
        settled = InflateEntry(planned,
                               {setting.destination, setting.image, setting.index, again,
                                setting.stopRequested},
                               state);
    }
    file.reset();
    // Brings the entry's share to exactly its size whatever the outcome: with 6 of 10 MiB counted
    // before a piece failed, 4 are added here; when every piece held, none.
    setting.bytesDone.fetch_add(
        static_cast<std::uint64_t>(planned.block.size) - counted.load(std::memory_order_relaxed),
        std::memory_order_relaxed);
}
