// SPDX-License-Identifier: MIT
#include "bench/parallel_write_floor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <stdexcept>
#include <thread>

#include "bench/posix_file.h"
#include "engine/platform/posix/write_all.h"

namespace {

// Writes a corpus already held in memory into a folder on several threads and times it. The
// constructor loads every file, so a timed run reads none of the inputs from disk. Run cuts the
// files into pieces of at most PieceBytes, and the writers draw from that one shared list until it
// ends or they see a failure. The writer that completes a file's last piece dates, links and
// closes it.
constexpr std::size_t PieceBytes = 1 << 20;

// One writer's share: the bytes [offset, offset + length) of a file.
struct Piece {
    std::size_t file;
    std::size_t offset;
    std::size_t length;
};

}  // namespace

ParallelWriteFloor::ParallelWriteFloor(const Corpus& corpus)
{
    for (const CorpusFile& file : corpus.files) {
        HeldFile held;
        if (!ReadWhole(file.path, held.bytes, held.size))
            throw std::runtime_error("cannot hold " + file.path);
        files.push_back(std::move(held));
    }
}

ParallelWriteFloor::~ParallelWriteFloor() = default;

bool ParallelWriteFloor::Run(const std::string& folder, unsigned writers, Stopwatch& stopwatch) const
{
    const int root = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (root < 0)
        return false;
    std::vector<Piece> pieces;
    std::vector<int> descriptors(files.size(), -1);
    std::unique_ptr<std::atomic<std::size_t>[]> piecesLeft(
        new std::atomic<std::size_t>[files.size()]);
    for (std::size_t f = 0; f < files.size(); ++f) {
        const std::size_t size = files[f].size;
        // Rounds up: 2.5 MiB gives 3 pieces, exactly 1 MiB gives 1. The lower bound of 1 gives an
        // empty file one piece of length 0, so it is still created and linked.
        piecesLeft[f] = std::max<std::size_t>((size + PieceBytes - 1) / PieceBytes, 1);
        for (std::size_t offset = 0; offset < std::max<std::size_t>(size, 1); offset += PieceBytes)
            pieces.push_back({f, offset, std::min(PieceBytes, size - offset)});
    }
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};

    stopwatch.Start();
    // A file in pieces is made, at its whole length, before its pieces are shared out.
    for (std::size_t f = 0; f < files.size(); ++f) {
        // A file of one piece keeps descriptor -1; the writer that draws the piece opens the file
        // itself.
        if (piecesLeft[f] < 2)
            continue;
        descriptors[f] = openat(root, ".", O_WRONLY | O_TMPFILE | O_CLOEXEC, 0644);
        failed = descriptors[f] < 0 ||
                 ftruncate(descriptors[f], static_cast<off_t>(files[f].size)) != 0 || failed;
    }
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < writers; ++t)
        threads.emplace_back([&] {
            for (std::size_t p; !failed && (p = next.fetch_add(1)) < pieces.size();) {
                const Piece& piece = pieces[p];
                // The count alone would not do: a file of three pieces also has 1 left once two
                // are written, but its descriptor is already open and shared.
                const bool whole = piecesLeft[piece.file] == 1 && descriptors[piece.file] < 0;
                const int fd = whole ? openat(root, ".", O_WRONLY | O_TMPFILE | O_CLOEXEC, 0644)
                                     : descriptors[piece.file];
                const unsigned char* bytes = files[piece.file].bytes.get() + piece.offset;
                bool written = fd >= 0 && WriteAllAt(fd, bytes, piece.length, piece.offset);
                // Only a piece written in full counts down, and the atomic decrement reaches 0 for
                // a single writer, so no piece is outstanding when the file gets its name.
                if (written && --piecesLeft[piece.file] == 0) {
                    // Leaves the access time alone and sets the modification time to the epoch.
                    const timespec times[2] = {{0, UTIME_OMIT}, {0, 0}};
                    const std::string name = "file" + std::to_string(piece.file);
                    written = futimens(fd, times) == 0 &&
                              linkat(fd, "", root, name.c_str(), AT_EMPTY_PATH) == 0 &&
                              close(fd) == 0;
                }
                failed = !written || failed;
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    stopwatch.Stop();
    close(root);
    if (failed)
        std::fprintf(stderr, "the parallel write floor could not write its files\n");
    return !failed;
}
