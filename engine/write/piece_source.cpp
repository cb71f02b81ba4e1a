// SPDX-License-Identifier: MIT
#include "engine/write/piece_source.h"

#include <algorithm>
#include <new>
#include <utility>

#include "engine/format/archive_format.h"
#include "engine/write/piece_zstd.h"

namespace {

// Files that share a job: at most this many, together at most a piece of input.
constexpr std::size_t FilesPerJob = 64;

}  // namespace

// Plans the jobs before any file is opened. firstJob holds, for each file, the job of its first
// piece. Counting from 0, two small files that fit together, one of three pieces and another small
// one give firstJob 0, 0, 1, 4 and five jobs.
PieceSource::PieceSource(const ListedFiles& listed, const std::atomic<bool>& stopFlag,
                         Compression compression)
    : listed(listed), files(listed.files), stopFlag(stopFlag), compression(compression)
{
    firstJob.reserve(files.size());
    std::uint64_t sharedBytes = 0;
    std::size_t sharedFiles = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const ListedFile& file = files[i];
        const std::size_t pieces = PieceCount(file);
        // A file of several pieces leaves sharedFiles at 0, so the small file after it starts a
        // new job and never joins its last piece.
        const bool shares = pieces == 1 && sharedFiles > 0 && sharedFiles < FilesPerJob &&
                            sharedBytes + file.size <= format::PieceSize;
        if (!shares) {
            sharedBytes = 0;
            sharedFiles = 0;
            ++jobCount;
        }
        firstJob.push_back(jobCount - 1);
        jobCount += pieces - 1;
        if (pieces == 1) {
            sharedBytes += file.size;
            ++sharedFiles;
        } else {
            // Added in rising order, which the binary search in SlotOf relies on.
            slotFiles.push_back(i);
        }
    }
    slots.reset(new FileSlot[slotFiles.size()]);
}

std::vector<PieceSource::Unit> PieceSource::UnitsOf(std::size_t job) const
{
    std::vector<Unit> units;
    // The files that start at this job (a file of several pieces starts a job of its own);
    // none when it is a later piece of the file before them.
    const auto starting = std::equal_range(firstJob.begin(), firstJob.end(), job);
    const auto first = static_cast<std::size_t>(starting.first - firstJob.begin());
    if (starting.first == starting.second) {
        const std::size_t file = first - 1;
        units.push_back({file, job - firstJob[file], job + 1 == EndJob(file)});
        return units;
    }
    const auto end = static_cast<std::size_t>(starting.second - firstJob.begin());
    for (std::size_t file = first; file < end; ++file)
        units.push_back({file, 0, job + 1 == EndJob(file)});
    return units;
}

// The file must be one of several pieces: the search does not check for a match, and a one-piece
// file has no slot.
PieceSource::FileSlot& PieceSource::SlotOf(std::size_t file)
{
    return slots[static_cast<std::size_t>(
        std::lower_bound(slotFiles.begin(), slotFiles.end(), file) - slotFiles.begin())];
}

// Deflated here means only that the file is open and is the one surveyed; nothing has been
// compressed yet.
PieceSource::Outcome PieceSource::OpenListed(std::size_t file, InputFile& input) const
{
    const ListedFile& listedFile = files[file];
    switch (input.Open(listed.PathOf(listedFile))) {
    case InputFile::OpenResult::Missing: return Outcome::Missing;
    case InputFile::OpenResult::Refused: return Outcome::CannotOpen;
    case InputFile::OpenResult::NotRegular: return Outcome::NotRegular;
    case InputFile::OpenResult::Opened: break;
    }
    // The pieces were planned on the surveyed size, and the file is the one the survey
    // saw: one swapped for another (or for a link to one) since, or that changed its size,
    // is not what the user chose.
    if (listedFile.seen && input.Identity() == listedFile.identity &&
        static_cast<std::uint64_t>(input.Size()) == listedFile.size)
        return Outcome::Deflated;
    input.Close();
    return Outcome::Unusable;
}

// The first thread to come opens the file while the others wait at the lock. A failure is
// remembered too, so every piece gets the same answer and the file is not tried again.
PieceSource::Outcome PieceSource::OpenOnce(FileSlot& slot, std::size_t file)
{
    std::lock_guard<std::mutex> lock(slot.mutex);
    if (!slot.tried) {
        slot.tried = true;
        slot.openOutcome = OpenListed(file, slot.input);
    }
    return slot.openOutcome;
}

PieceSource::Piece PieceSource::Fail(FileSlot* slot, Outcome outcome)
{
    // Relaxed is enough: the flag only spares the other pieces work, and no other data is read on
    // the strength of it.
    if (slot)
        slot->failed.store(true, std::memory_order_relaxed);
    Piece piece;
    piece.outcome = outcome;
    return piece;
}

// units and pieces run in parallel, index by index. A file that fails does not keep the others in
// its job from being produced.
PieceSource::Result PieceSource::Produce(std::size_t job)
{
    Result result;
    result.units = UnitsOf(job);
    for (const Unit& unit : result.units)
        result.pieces.push_back(ProducePiece(unit));
    return result;
}

PieceSource::Piece PieceSource::ProducePiece(const Unit& unit)
{
    if (stopFlag.load(std::memory_order_relaxed))
        return Fail(nullptr, Outcome::Stopped);
    if (unit.piece == 0 && unit.last) {
        // Its only piece: done with when this returns.
        InputFile input;
        const Outcome opened = OpenListed(unit.file, input);
        return opened == Outcome::Deflated ? ReadAndDeflate(unit, input) : Fail(nullptr, opened);
    }
    FileSlot& slot = SlotOf(unit.file);
    const Outcome opened = OpenOnce(slot, unit.file);
    if (opened != Outcome::Deflated)
        return Fail(&slot, opened);
    // Another piece has already failed this file and carries the reason, so this one is neither
    // read nor compressed.
    if (slot.failed.load(std::memory_order_relaxed))
        return Piece();
    Piece piece = ReadAndDeflate(unit, slot.input);
    // A Piece owns its bytes and cannot be copied, so the conditional needs the move.
    return piece.outcome == Outcome::Deflated ? std::move(piece) : Fail(&slot, piece.outcome);
}

PieceSource::Piece PieceSource::ReadAndDeflate(const Unit& unit, const InputFile& input)
{
    const std::uint64_t size = files[unit.file].size;
    // Widened before multiplying, so that the offset cannot wrap where size_t has 32 bits.
    const std::uint64_t offset = static_cast<std::uint64_t>(unit.piece) * format::PieceSize;
    // The last piece takes what is left: in a file of two and a half pieces, piece 2 has half a
    // PieceSize. An empty file gives length 0.
    const std::size_t length = static_cast<std::size_t>(
        std::min<std::uint64_t>(format::PieceSize, size - offset));
    std::unique_ptr<unsigned char[]> bytes(new (std::nothrow) unsigned char[length]);
    // No slot is passed from here; ProducePiece marks the slot from the outcome it gets back.
    if (!bytes || !input.ReadAt(static_cast<std::int64_t>(offset), bytes.get(), length))
        return Fail(nullptr, Outcome::Unusable);

    const bool first = unit.piece == 0;
    // Only the zlib branch uses the place, for its header and its way of flushing.
    const PiecePlace place = first && unit.last ? PiecePlace::Only
                             : first            ? PiecePlace::First
                             : unit.last        ? PiecePlace::Last
                                                : PiecePlace::Middle;
    Piece result;
    const bool compressed =
        compression.codec == format::BlockCodec::Zstd
            ? CompressZstdPiece(bytes.get(), length, compression.zstdLevel, result.deflated)
            : DeflatePiece(bytes.get(), length, place, result.deflated);
    if (!compressed)
        return Fail(nullptr, Outcome::Unusable);
    result.outcome = Outcome::Deflated;
    result.inputLength = length;
    return result;
}

// For a file of several pieces, once none of them is still being read: ReadAt runs without this
// lock. The slot stays marked as tried, so a later OpenOnce would not open the file again.
void PieceSource::Release(std::size_t file)
{
    FileSlot& slot = SlotOf(file);
    std::lock_guard<std::mutex> lock(slot.mutex);
    slot.input.Close();
}
