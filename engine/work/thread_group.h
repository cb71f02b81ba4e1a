// SPDX-License-Identifier: MIT
#pragma once

#include <exception>
#include <thread>
#include <utility>
#include <vector>

// Every thread the engine starts is started here. A ThreadGroup starts threads that each run
// one task and joins them all, at the latest when it goes. A thread the system cannot give
// (it has no thread, or no memory for one, to spare) is not an error: the caller is told,
// and does that work itself or with the threads it has. How many threads to ask for is the
// caller's choice; the group adds no lock and no wake-up to the tasks it runs, and
// allocates only the threads and their list.
class ThreadGroup {
public:
    ThreadGroup() = default;
    ~ThreadGroup() { Join(); }
    ThreadGroup(const ThreadGroup&) = delete;
    ThreadGroup& operator=(const ThreadGroup&) = delete;

    // Starts task(arguments...) on a thread of its own, the arguments copied as a thread
    // takes them; false when no thread could be had (task has not run, and will not).
    template <typename Task, typename... Arguments>
    bool Start(Task&& task, Arguments&&... arguments)
    {
        try {
            threads.emplace_back(std::forward<Task>(task), std::forward<Arguments>(arguments)...);
            return true;
        } catch (const std::exception&) {
            return false;
        }
    }

    // Starts task(number) for number 0, 1, ... on count threads, or on fewer, stopping at
    // the first that could not be had; how many started.
    template <typename Task>
    unsigned StartNumbered(unsigned count, const Task& task)
    {
        threads.reserve(threads.size() + count);
        unsigned started = 0;
        while (started < count && Start(task, started))
            ++started;
        return started;
    }

    bool Empty() const { return threads.empty(); }

    // Waits for every thread started to end; the group is empty then. Whatever makes the
    // tasks return (a flag, a notification) is the caller's to give first.
    void Join()
    {
        for (std::thread& thread : threads)
            thread.join();
        threads.clear();
    }

private:
    std::vector<std::thread> threads;
};

// Starts task() on a thread that nobody joins, for work that must finish alone after its
// caller has stopped waiting for it (a key derivation, which cannot be cut short). Throws,
// as starting any thread does, when none can be had.
template <typename Task>
void StartUnjoined(Task&& task)
{
    std::thread(std::forward<Task>(task)).detach();
}
