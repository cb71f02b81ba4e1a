// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>

namespace terminal::platform {

// The width in columns of the terminal that standard error goes to, or 0 when it cannot
// be told.
std::size_t StandardErrorColumns();

// While alive, notes each change of the terminal's size (SIGWINCH), so that a line drawn
// to fit can follow it. Calls interrupted by the note go on. One at a time.
class ResizeWatch {
public:
    ResizeWatch();
    ~ResizeWatch();
    ResizeWatch(const ResizeWatch&) = delete;
    ResizeWatch& operator=(const ResizeWatch&) = delete;

    // Whether the size changed since the watch began or since the last call.
    bool Resized();
};

}  // namespace terminal::platform
