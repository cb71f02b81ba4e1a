// SPDX-License-Identifier: MIT
#pragma once

#include <mutex>
#include <utility>
#include <vector>

namespace work {

// Contexts of a library (zstd's coders) kept from one job to the next, for any thread that
// takes one: making one costs more than a small file's job. A thread takes a context for a
// job and gives it back after; the process frees them all at its end. Not thread_local
// objects: MinGW-w64 runs their destructors after the thread's storage is freed, and a
// context freed so crashes the Windows program. Each job resets the context it takes, so
// what a context did before never shows in what it makes.
template <typename Context, Context* (*Make)(), void (*Free)(Context*)>
class KeptContexts {
public:
    KeptContexts() = default;
    KeptContexts(const KeptContexts&) = delete;
    KeptContexts& operator=(const KeptContexts&) = delete;
    ~KeptContexts()
    {
        for (Context* context : kept)
            Free(context);
    }

    // One context, held until the lease ends; its context() is nullptr when none could be made.
    class Lease {
    public:
        explicit Lease(KeptContexts& owner) : owner(owner), held(owner.Take()) {}
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        ~Lease() { owner.Give(held); }
        Context* context() const { return held; }

    private:
        KeptContexts& owner;
        Context* held;
    };

private:
    Context* Take()
    {
        {
            const std::lock_guard<std::mutex> lock(guard);
            if (!kept.empty()) {
                Context* const context = kept.back();
                kept.pop_back();
                return context;
            }
        }
        return Make();
    }

    void Give(Context* context) noexcept
    {
        if (!context)
            return;
        try {
            const std::lock_guard<std::mutex> lock(guard);
            kept.push_back(context);
            return;
        } catch (...) {
        }
        Free(context);
    }

    std::mutex guard;
    std::vector<Context*> kept;
};

}  // namespace work
