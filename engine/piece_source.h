#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/archive_engine.h"
#include "engine/input_file.h"
#include "engine/listed_file.h"
#include "engine/piece_deflate.h"

// The listed files as one flat list of jobs, each a piece of a file in list order, read
// and deflated on whichever worker thread takes it. A file is opened by the first of its
// jobs to run and closed when the writer is done with it, so that only the files inside
// the ordered window are open at a time. Once one piece of a file fails, its other
// pieces skip their work.
class PieceSource {
public:
    struct Job {
        std::size_t file;
        std::size_t piece;
        bool last;  // the file's last piece
    };

    enum class Outcome {
        Deflated,
        CannotOpen,  // the file does not open: the user is told
        Unusable,    // not a regular file, empty, changed since the survey, unreadable,
                     // or out of memory: it fails without a message
        Skipped,     // an earlier piece of the file failed
        Stopped,     // the run was asked to stop
    };

    struct Result {
        Outcome outcome = Outcome::Skipped;
        DeflatedPiece deflated;
        std::size_t inputLength = 0;
    };

    PieceSource(const std::vector<ListedFile>& files, const ArchiveEngine& engine);

    std::size_t JobCount() const { return jobCount; }
    Job JobAt(std::size_t index) const;
    // Thread-safe; jobs of one file may run at once.
    Result Produce(std::size_t index);
    // Closes the file; the writer calls it after the file's last piece.
    void Release(std::size_t file);

private:
    struct FileSlot {
        std::mutex mutex;
        bool tried = false;
        Outcome openOutcome = Outcome::Unusable;
        InputFile input;
        std::atomic<bool> failed{false};
    };

    Outcome OpenOnce(std::size_t file);
    Result Fail(std::size_t file, Outcome outcome);

    const std::vector<ListedFile>& files;
    const ArchiveEngine& engine;
    std::vector<std::size_t> firstJob;  // of each file; one more entry holds the total
    std::size_t jobCount = 0;
    std::unique_ptr<FileSlot[]> slots;
};
