// SPDX-License-Identifier: MIT
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>

#include "engine/platform/archive_output.h"
#include "engine/seal/chunk_seal.h"

// The writer's output, in order, where runs of whole chunks may be sealed later, on the
// run's workers: the writing thread queues "seal these chunks", goes on with the next
// piece, and the bytes reach the output in the order they were given once what is before
// them is sealed. A worker calls Help before each job it takes; the writing thread seals
// what no worker has started whenever it would otherwise wait. The sealed bytes depend
// only on what was queued, never on who sealed them. At most mostQueued runs of chunks
// wait at a time, so memory stays bounded.
class SealedOutput {
public:
    SealedOutput(ArchiveOutput& output, std::size_t mostQueued);
    ~SealedOutput();
    SealedOutput(const SealedOutput&) = delete;
    SealedOutput& operator=(const SealedOutput&) = delete;

    // The output's length once everything queued has been written.
    std::uint64_t Position() const { return output.Position() + queuedBytes; }
    // Writes length bytes after everything queued (copied when they must wait). False
    // when the output broke or memory ran out.
    bool Write(const unsigned char* bytes, std::size_t length);
    // Queues the sealing of chunks whole chunks (none the last) numbered from firstChunk,
    // read from plain inside owner, which the queue keeps until they are written (plain
    // stays readable until the writing thread next calls anything here but Write). False
    // when memory ran out or the output broke.
    bool QueueChunks(std::unique_ptr<unsigned char[]> owner, const unsigned char* plain,
                     std::size_t chunks, const seal::ChunkBinding& binding,
                     std::uint64_t firstChunk);
    // Writes what is sealed at the front of the queue, without waiting. False when the
    // output broke.
    bool WriteReady();
    // Writes everything queued, sealing here what no worker has started. False when the
    // output broke.
    bool Drain();
    // Thread-safe: seals queued runs no one has started, until none is left.
    void Help();

private:
    struct Run;
    // Under the lock: marks the first run no one has started as being sealed.
    Run* TakeUnstarted();
    // Seals a taken run without the lock, and marks it ready.
    void SealTaken(std::unique_lock<std::mutex>& lock, Run& run);
    // The writing thread's: writes what is ready at the front, and seals or waits for
    // more until the queue holds fewer than most runs.
    bool WriteFront(std::size_t most);

    ArchiveOutput& output;
    const std::size_t mostQueued;
    std::uint64_t queuedBytes = 0;  // the writing thread's alone
    std::mutex mutex;
    std::condition_variable sealedOne;
    std::deque<std::unique_ptr<Run>> queue;
};
