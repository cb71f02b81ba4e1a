// SPDX-License-Identifier: MIT
#include "terminal/stderr_presenter.h"

#include <cstdio>

#include "terminal/escaped_text.h"
#include "terminal/terminal_texts.h"
#include "terminal/terminal_progress.h"

namespace terminal {
namespace {

const char* KindWord(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Error: return texts::ErrorKind;
    case MessageKind::Warning: return texts::WarningKind;
    case MessageKind::Information: break;
    }
    return texts::InformationKind;
}

}  // namespace

void StderrPresenter::Present(const std::string& text, MessageKind kind)
{
    // Counted before the quiet check, so that SayUnlessSaid in the terminal face sees that a
    // message came even when it was not shown.
    ++messageCount;
    if (quiet && kind == MessageKind::Information)
        return;
    if (progress)
        progress->Erase();
    // The line feed is added after the escaping, so it stays a real line end while those inside
    // the text cannot start another line.
    const std::string line =
        EscapedText(programName) + ": " + KindWord(kind) + ": " + EscapedText(text) + "\n";
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
}

}  // namespace terminal
