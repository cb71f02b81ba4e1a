// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "engine/message_presenter.h"

namespace terminal {

class StderrPresenter;

// Stands between the engine and standard error. Outside a run every message goes straight
// through. While a run is held, the engine's warnings and errors are kept back: only when
// the run has ended does the face know which of them cost status 1 (said as warnings),
// which ended the run (said as errors) and which it says better itself, with the path and
// the system's reason. Information goes through at once.
class RunPresenter final : public MessagePresenter {
public:
    explicit RunPresenter(StderrPresenter& out) : out(out) {}

    void Present(const std::string& text, MessageKind kind) override;

    void Hold() { holding = true; }
    // Ends the holding; the texts kept back, in the order they came.
    std::vector<std::string> Release();

private:
    StderrPresenter& out;
    bool holding = false;
    std::vector<std::string> held;
};

}  // namespace terminal
