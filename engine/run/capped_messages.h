// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

#include "engine/run/run_context.h"

// The per-file error messages of one run: the first Limit shown as they come, the rest
// counted and shown as one when the run ends, so that many failing files do not bury
// the user in boxes (each is a modal box in the window). Both the writer and the
// extractor cap theirs here, so the two caps cannot drift apart.
class CappedMessages {
public:
    static constexpr int Limit = 20;
    // The text of the closing message for the count of those held back.
    using CountText = std::string (*)(std::uint64_t);

    CappedMessages(const RunContext& run, CountText moreText) : run(run), moreText(moreText) {}

    void Show(const std::string& text);
    // Shows the count of the messages held back, if any; called once, as the run ends.
    void Finish();

private:
    const RunContext& run;
    CountText moreText;
    int shown = 0;
    std::uint64_t unshown = 0;
};
