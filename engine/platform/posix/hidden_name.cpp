// SPDX-License-Identifier: MIT
#include "engine/platform/posix/hidden_name.h"

#include <random>

// Draws from a generator of each thread's own, so no lock is needed; whether the name is taken is
// left to the caller.
std::string HiddenName()
{
    static constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937_64 random{std::random_device{}()};
    // Bounds are inclusive and sizeof counts the closing NUL: 63 - 2 = 61 is the last of 62
    // characters.
    std::uniform_int_distribution<std::size_t> pick(0, sizeof Letters - 2);
    std::string name = ".quillpack-";
    for (int i = 0; i < 12; ++i)
        name += Letters[pick(random)];
    return name;
}
