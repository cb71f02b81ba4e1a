// SPDX-License-Identifier: MIT
#include "engine/write/sealed_output.h"

#include <algorithm>
#include <limits>
#include <new>
#include <utility>

#include "engine/seal/sealing_scheme.h"

// Bytes to write, or chunks to seal into them first.
struct SealedOutput::Run {
    // A run from Write starts Ready; one from QueueChunks goes from Unstarted to Sealing to Ready.
    // Once a run is queued, its state is read and changed only under the lock.
    enum class State { Ready, Unstarted, Sealing };
    State state = State::Ready;
    std::unique_ptr<unsigned char[]> bytes;
    std::size_t length = 0;
    // What an unstarted run seals.
    std::unique_ptr<unsigned char[]> owner;
    const unsigned char* plain = nullptr;
    std::size_t chunks = 0;
    seal::ChunkBinding binding;
    std::uint64_t firstChunk = 0;
};

SealedOutput::SealedOutput(ArchiveOutput& output, std::size_t mostQueued)
    : output(output), mostQueued(mostQueued > 0 ? mostQueued : 1)
{
}

// What is still queued when the run ends without writing it is dropped.
SealedOutput::~SealedOutput() = default;

bool SealedOutput::Write(const unsigned char* bytes, std::size_t length)
{
    // Only the writing thread adds or removes runs, so an empty queue stays empty after the unlock
    // and these bytes cannot overtake earlier ones.
    std::unique_lock<std::mutex> lock(mutex);
    if (queue.empty()) {
        lock.unlock();
        return output.Write(bytes, length);
    }
    auto run = std::make_unique<Run>();
    run->bytes.reset(new (std::nothrow) unsigned char[length]);
    if (!run->bytes)
        return false;
    std::copy(bytes, bytes + length, run->bytes.get());
    run->length = length;
    queuedBytes += length;
    queue.push_back(std::move(run));
    return true;
}

bool SealedOutput::QueueChunks(std::unique_ptr<unsigned char[]> owner,
                               const unsigned char* plain, std::size_t chunks,
                               const seal::ChunkBinding& binding, std::uint64_t firstChunk)
{
    // Makes room first: with mostQueued 4, at most 3 runs are left, so this one is at most the
    // fourth.
    if (!WriteFront(mostQueued))
        return false;
    auto run = std::make_unique<Run>();
    run->length = chunks * seal::SealedChunkSize;
    run->bytes.reset(new (std::nothrow) unsigned char[run->length]);
    if (!run->bytes)
        return false;
    run->state = Run::State::Unstarted;
    run->owner = std::move(owner);
    run->plain = plain;
    run->chunks = chunks;
    run->binding = binding;
    run->firstChunk = firstChunk;
    queuedBytes += run->length;
    // The run is filled in before the lock is taken, since no worker can see it until it is in the
    // queue.
    std::lock_guard<std::mutex> lock(mutex);
    queue.push_back(std::move(run));
    return true;
}

bool SealedOutput::WriteReady()
{
    // No queue reaches this limit, so WriteFront returns at the first run that isn't ready.
    return WriteFront(std::numeric_limits<std::size_t>::max());
}

bool SealedOutput::Drain()
{
    // A queue that holds anything is never below 1, so WriteFront goes on until it is empty or a
    // write fails.
    return WriteFront(1);
}

void SealedOutput::Help()
{
    std::unique_lock<std::mutex> lock(mutex);
    while (Run* run = TakeUnstarted())
        SealTaken(lock, *run);
}

SealedOutput::Run* SealedOutput::TakeUnstarted()
{
    for (const std::unique_ptr<Run>& run : queue)
        if (run->state == Run::State::Unstarted) {
            run->state = Run::State::Sealing;
            // The pointer outlives the lock: the queue owns the run through its own allocation,
            // and WriteFront removes only Ready runs.
            return run.get();
        }
    return nullptr;
}

void SealedOutput::SealTaken(std::unique_lock<std::mutex>& lock, Run& run)
{
    lock.unlock();
    // With firstChunk 10 and 3 chunks, this seals numbers 10, 11 and 12, each into its own slot of
    // the buffer.
    for (std::size_t i = 0; i < run.chunks; ++i)
        seal::SealChunk(run.binding, run.firstChunk + i, false, run.plain + i * seal::ChunkSize,
                        seal::ChunkSize, run.bytes.get() + i * seal::SealedChunkSize);
    lock.lock();
    run.state = Run::State::Ready;
    sealedOne.notify_all();
}

bool SealedOutput::WriteFront(std::size_t most)
{
    std::unique_lock<std::mutex> lock(mutex);
    while (!queue.empty()) {
        if (queue.front()->state == Run::State::Ready) {
            // Taken off the queue under the lock, so the write itself can go on without holding up
            // workers.
            std::unique_ptr<Run> run = std::move(queue.front());
            queue.pop_front();
            lock.unlock();
            queuedBytes -= run->length;
            if (!output.Write(run->bytes.get(), run->length))
                return false;
            lock.lock();
            continue;
        }
        if (queue.size() < most)
            return true;
        // Rather than wait, seal what no worker has started: the front one first.
        if (Run* run = TakeUnstarted()) {
            SealTaken(lock, *run);
            continue;
        }
        // Reached only when every queued run is Ready or being sealed elsewhere, and the front one
        // is not Ready. Another run's notice may wake this, so the front is checked again.
        sealedOne.wait(lock, [this] { return queue.front()->state == Run::State::Ready; });
    }
    return true;
}
