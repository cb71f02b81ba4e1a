// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/extract/entry_job.h"

// A large entry whose piece table holds for its block, inflated one piece per job on the
// workers, each piece straight into its place in the entry's one temporary file. The
// entry lives from the run's start to the calling thread's taking it: the file (created
// by the first piece to run), the count of pieces still to run, each piece's Adler-32 and
// whether any piece failed.
//
// The worker that runs the last of the pieces settles the entry: when every piece held
// and their Adler-32s combine to the block's, the file is complete and placed as a whole
// entry's is (entry_placing.h); else the entry is
// inflated again in one go from its block into a fresh temporary file, as an archive
// without a table is, so that the entry's outcome, bytes and progress are whatever the
// whole-entry path gives them. The run's bytes grow by each piece's as it is written, and
// by the rest of the entry's size when it is settled.
class SplitEntry {
public:
    // planned.pieceLengths is set; each piece is a zstd frame when codec says so (its
    // Adler-32 is then not asked for), else a part of a zlib stream.
    SplitEntry(const PlannedEntry& planned, format::BlockCodec codec);
    SplitEntry(const SplitEntry&) = delete;
    SplitEntry& operator=(const SplitEntry&) = delete;

    std::size_t PieceCount() const { return offsets.size(); }
    // On a worker (whose state it is), once for each piece; pieces of one entry run at
    // once on several. A piece started after a stop request does nothing and fails.
    void RunPiece(std::size_t piece, const InflationSetting& setting,
                  std::unique_ptr<WorkerState>& state);
    // On the calling thread, once every piece has run: the entry as settled.
    InflatedEntry TakeSettled() { return std::move(settled); }

private:
    bool InflateOne(std::size_t piece, const InflationSetting& setting, WorkerState& worker);
    // The temporary file made once for every piece: false when it cannot be had (refusal
    // then says why, unless memory failed).
    bool FileReady(const InflationSetting& setting, WorkerState& worker, ReplacementFile*& out);
    bool WholeHolds() const;
    void Settle(const InflationSetting& setting, std::unique_ptr<WorkerState>& state);

    const PlannedEntry& planned;
    const bool zstd;
    const std::vector<std::uint32_t>& lengths;
    std::vector<std::int64_t> offsets;  // of each piece in the block
    std::vector<std::uint32_t> adlers;  // of each piece's output
    std::uint32_t trailer = 0;          // the block's Adler-32, as its last piece gives it

    std::mutex fileMutex;
    bool fileTried = false;
    std::unique_ptr<ReplacementFile> file;
    std::optional<EntryOutcome> refusal;
    std::string refusalReason;  // the system's, for a refusal NotWritten
    bool refusalForSpace = false;  // that refusal was for lack of space

    std::atomic<std::size_t> piecesLeft;
    std::atomic<bool> failed{false};
    std::atomic<std::uint64_t> counted{0};  // bytes added to the run's so far
    InflatedEntry settled;
};

// How many entries of this process's runs were settled from their pieces alone, not
// redone in one go: what tests read to know that the pieces' path ran.
std::uint64_t EntriesInflatedInPieces();
