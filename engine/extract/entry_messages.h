// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

#include "engine/run/run_context.h"

// The per-entry messages of one extraction run: the first MessageLimit shown as they
// come, the rest counted and shown as one when the run ends, so that a badly damaged
// archive does not bury the user in boxes.
class EntryMessages {
public:
    static constexpr int MessageLimit = 20;

    explicit EntryMessages(const RunContext& run) : run(run) {}

    void CannotBeExtracted(const std::string& name);
    // Shows the count of the messages held back, if any.
    void Finish();

private:
    const RunContext& run;
    int shown = 0;
    std::uint64_t unshown = 0;
};
