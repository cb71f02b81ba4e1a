/*
 * Turns a list of files into numbered deflate jobs that worker threads can run in any order. The
 * constructor lays out the numbering, which stays fixed afterwards, so JobAt needs no lock.
 * Produce maps a number to its piece, opens the file through OpenOnce if no other job has, then
 * reads and deflates the piece into a buffer of its own. Jobs of one file share only its slot: the
 * mutex guards opening and closing, and an atomic flag spreads a failure.
 */
#include "engine/piece_source.h"

#include <algorithm>
#include <new>

#include "engine/format/archive_format.h"

PieceSource::PieceSource(const std::vector<ListedFile>& files,
                         const ArchiveEngine& engine)
    : files(files), engine(engine), slots(new FileSlot[files.size()])
{
    // Piece counts of 3, 1 and 2 give firstJob 0, 3, 4, 6; the closing total lets JobAt find the
    // last file's end.
    firstJob.reserve(files.size() + 1);
    for (const ListedFile& file : files) {
        firstJob.push_back(jobCount);
        jobCount += PieceCount(file);
    }
    firstJob.push_back(jobCount);
}

PieceSource::Job PieceSource::JobAt(std::size_t index) const
{
    // The last file whose first job is at or before index.
    const auto after = std::upper_bound(firstJob.begin(), firstJob.end() - 1, index);
    // The search leaves out the closing total. With firstJob 0, 3, 4, 6, index 3 stops at the
    // entry 4, so the file is 1, the piece 0, and it is the last.
    const std::size_t file = static_cast<std::size_t>(after - firstJob.begin()) - 1;
    const std::size_t piece = index - firstJob[file];
    return {file, piece, index + 1 == firstJob[file + 1]};
}

// The lock is held while the file opens, so other jobs of the same file wait and then take the
// remembered outcome instead of opening it again.
PieceSource::Outcome PieceSource::OpenOnce(std::size_t file)
{
    FileSlot& slot = slots[file];
    std::lock_guard<std::mutex> lock(slot.mutex);
    if (slot.tried)
        return slot.openOutcome;
    slot.tried = true;
    switch (slot.input.Open(files[file].path)) {
    case InputFile::OpenResult::Missing:
        slot.openOutcome = Outcome::CannotOpen;
        break;
    case InputFile::OpenResult::NotRegular:
        slot.openOutcome = Outcome::Unusable;
        break;
    case InputFile::OpenResult::Opened:
        // The pieces were planned on the surveyed size: a file that changed since is
        // not what the user chose.
        slot.openOutcome = slot.input.Size() > 0 && files[file].nameFits &&
                                   static_cast<std::uint64_t>(slot.input.Size()) == files[file].size
                               ? Outcome::Deflated
                               : Outcome::Unusable;
        if (slot.openOutcome != Outcome::Deflated)
            slot.input.Close();
        break;
    }
    return slot.openOutcome;
}

PieceSource::Result PieceSource::Fail(std::size_t file, Outcome outcome)
{
    // Relaxed order is enough: the flag guards no other data, and a job that misses it merely does
    // work that is not needed.
    slots[file].failed.store(true, std::memory_order_relaxed);
    Result result;
    result.outcome = outcome;
    return result;
}

PieceSource::Result PieceSource::Produce(std::size_t index)
{
    Result result;
    if (engine.StopRequested()) {
        result.outcome = Outcome::Stopped;
        return result;
    }
    const Job job = JobAt(index);
    const Outcome opened = OpenOnce(job.file);
    if (opened != Outcome::Deflated)
        return Fail(job.file, opened);
    FileSlot& slot = slots[job.file];
    // The result still holds its default outcome, Skipped.
    if (slot.failed.load(std::memory_order_relaxed))
        return result;

    const std::uint64_t size = files[job.file].size;
    const std::uint64_t offset = static_cast<std::uint64_t>(job.piece) * format::PieceSize;
    const std::size_t length = static_cast<std::size_t>(
        std::min<std::uint64_t>(format::PieceSize, size - offset));
    // The bytes just before the piece are read along with it, as the dictionary its matches may
    // reach back into; the first piece has offset 0 and so none.
    const std::size_t dictionary =
        static_cast<std::size_t>(std::min<std::uint64_t>(DictionarySize, offset));
    // Dictionary and piece lie in one buffer because DeflatePiece gets a pointer to the piece and
    // the length of what precedes it.
    std::unique_ptr<unsigned char[]> input(new (std::nothrow) unsigned char[dictionary + length]);
    if (!input ||
        !slot.input.ReadAt(static_cast<std::int64_t>(offset - dictionary), input.get(),
                           dictionary + length))
        return Fail(job.file, Outcome::Unusable);

    const bool first = job.piece == 0;
    const PiecePlace place = first && job.last ? PiecePlace::Only
                             : first           ? PiecePlace::First
                             : job.last        ? PiecePlace::Last
                                               : PiecePlace::Middle;
    if (!DeflatePiece(input.get() + dictionary, length, dictionary, place, result.deflated))
        return Fail(job.file, Outcome::Unusable);
    result.outcome = Outcome::Deflated;
    result.inputLength = length;
    return result;
}

void PieceSource::Release(std::size_t file)
{
    // tried stays set, so a released file is not opened again.
    FileSlot& slot = slots[file];
    std::lock_guard<std::mutex> lock(slot.mutex);
    slot.input.Close();
}
