// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>

#include "engine/message_presenter.h"

namespace terminal {

class TerminalProgress;

// Every message on standard error as one line, "NAME: KIND: TEXT", with the text's control
// characters escaped (messages carry names read from archives). Quiet leaves out the
// information messages; warnings and errors always show. Returns at once.
class StderrPresenter final : public MessagePresenter {
public:
    explicit StderrPresenter(std::string programName) : programName(std::move(programName)) {}

    void Present(const std::string& text, MessageKind kind) override;

    void SetQuiet(bool quiet) { this->quiet = quiet; }
    // The progress line to clear before a message is written; null for none.
    void SetProgress(TerminalProgress* progress) { this->progress = progress; }
    const std::string& ProgramName() const { return programName; }
    // How many messages were handed over, shown or not.
    std::size_t MessageCount() const { return messageCount; }

private:
    std::string programName;
    bool quiet = false;
    TerminalProgress* progress = nullptr;
    std::size_t messageCount = 0;
};

}  // namespace terminal
