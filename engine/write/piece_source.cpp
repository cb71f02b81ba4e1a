// SPDX-License-Identifier: MIT
#include "engine/write/piece_source.h"

#include <algorithm>
#include <new>

#include "engine/format/archive_format.h"

namespace {

// Files that share a job: at most this many, together at most a piece of input.
constexpr std::size_t FilesPerJob = 64;

}  // namespace

PieceSource::PieceSource(const ListedFiles& listed, const std::atomic<bool>& stopFlag)
    : listed(listed), files(listed.files), stopFlag(stopFlag), slots(new FileSlot[files.size()])
{
    firstJob.reserve(files.size());
    endJob.reserve(files.size());
    std::uint64_t sharedBytes = 0;
    std::size_t sharedFiles = 0;
    for (const ListedFile& file : files) {
        const std::size_t pieces = PieceCount(file);
        const bool shares = pieces == 1 && sharedFiles > 0 && sharedFiles < FilesPerJob &&
                            sharedBytes + file.size <= format::PieceSize;
        if (!shares) {
            sharedBytes = 0;
            sharedFiles = 0;
            ++jobCount;
        }
        firstJob.push_back(jobCount - 1);
        jobCount += pieces - 1;
        endJob.push_back(jobCount);
        if (pieces == 1) {
            sharedBytes += file.size;
            ++sharedFiles;
        }
    }
}

std::vector<PieceSource::Unit> PieceSource::UnitsOf(std::size_t job) const
{
    std::vector<Unit> units;
    // The first file with a job at or after this one.
    auto file = static_cast<std::size_t>(std::upper_bound(endJob.begin(), endJob.end(), job) -
                                         endJob.begin());
    for (; file < files.size() && firstJob[file] <= job; ++file)
        units.push_back({file, job - firstJob[file], job + 1 == endJob[file]});
    return units;
}

PieceSource::Outcome PieceSource::OpenOnce(std::size_t file)
{
    FileSlot& slot = slots[file];
    std::lock_guard<std::mutex> lock(slot.mutex);
    if (slot.tried)
        return slot.openOutcome;
    slot.tried = true;
    const ListedFile& listedFile = files[file];
    switch (slot.input.Open(listed.PathOf(listedFile))) {
    case InputFile::OpenResult::Missing:
        slot.openOutcome = Outcome::CannotOpen;
        break;
    case InputFile::OpenResult::NotRegular:
        slot.openOutcome = Outcome::Unusable;
        break;
    case InputFile::OpenResult::Opened:
        // The pieces were planned on the surveyed size, and the file is the one the
        // survey saw: one swapped for another (or for a link to one) since, or that
        // changed its size, is not what the user chose.
        slot.openOutcome = listedFile.seen && slot.input.Identity() == listedFile.identity &&
                                   static_cast<std::uint64_t>(slot.input.Size()) == listedFile.size
                               ? Outcome::Deflated
                               : Outcome::Unusable;
        if (slot.openOutcome != Outcome::Deflated)
            slot.input.Close();
        break;
    }
    return slot.openOutcome;
}

PieceSource::Piece PieceSource::Fail(std::size_t file, Outcome outcome)
{
    slots[file].failed.store(true, std::memory_order_relaxed);
    Piece piece;
    piece.outcome = outcome;
    return piece;
}

PieceSource::Result PieceSource::Produce(std::size_t job)
{
    Result result;
    result.units = UnitsOf(job);
    for (const Unit& unit : result.units) {
        result.pieces.push_back(ProducePiece(unit));
        // A file of one piece is done with.
        if (unit.piece == 0 && unit.last)
            Release(unit.file);
    }
    return result;
}

PieceSource::Piece PieceSource::ProducePiece(const Unit& unit)
{
    Piece result;
    if (stopFlag.load(std::memory_order_relaxed)) {
        result.outcome = Outcome::Stopped;
        return result;
    }
    const Outcome opened = OpenOnce(unit.file);
    if (opened != Outcome::Deflated)
        return Fail(unit.file, opened);
    FileSlot& slot = slots[unit.file];
    if (slot.failed.load(std::memory_order_relaxed))
        return result;

    const std::uint64_t size = files[unit.file].size;
    const std::uint64_t offset = static_cast<std::uint64_t>(unit.piece) * format::PieceSize;
    const std::size_t length = static_cast<std::size_t>(
        std::min<std::uint64_t>(format::PieceSize, size - offset));
    std::unique_ptr<unsigned char[]> input(new (std::nothrow) unsigned char[length]);
    if (!input || !slot.input.ReadAt(static_cast<std::int64_t>(offset), input.get(), length))
        return Fail(unit.file, Outcome::Unusable);

    const bool first = unit.piece == 0;
    const PiecePlace place = first && unit.last ? PiecePlace::Only
                             : first            ? PiecePlace::First
                             : unit.last        ? PiecePlace::Last
                                                : PiecePlace::Middle;
    if (!DeflatePiece(input.get(), length, place, result.deflated))
        return Fail(unit.file, Outcome::Unusable);
    result.outcome = Outcome::Deflated;
    result.inputLength = length;
    return result;
}

void PieceSource::Release(std::size_t file)
{
    FileSlot& slot = slots[file];
    std::lock_guard<std::mutex> lock(slot.mutex);
    slot.input.Close();
}
