// SPDX-License-Identifier: MIT
#include "terminal/unpack_offer.h"

#include <cstdio>
#include <string>
#include <vector>

#include "terminal/command_line.h"
#include "terminal/exit_status.h"
#include "terminal/platform/archive_streams.h"
#include "terminal/platform/folder_status.h"
#include "terminal/platform/standard_error.h"
#include "terminal/stderr_presenter.h"
#include "terminal/terminal_texts.h"

namespace terminal {
namespace {

constexpr int Tries = 3;

// One line read from standard input after the prompt on standard error, without its line
// end; false at the input's end. C's streams, not iostreams: the Windows program links its
// C++ library statically, and iostreams would add most of a megabyte to every archive.
bool Ask(const char* prompt, std::string& answer)
{
    std::fputs(prompt, stderr);
    std::fflush(stderr);
    answer.clear();
    int c;
    while ((c = std::getchar()) != EOF && c != '\n')
        answer.push_back(static_cast<char>(c));
    if (c == '\n' && !answer.empty() && answer.back() == '\r')
        answer.pop_back();
    return c != EOF || !answer.empty();
}

enum class Answer { Yes, No, Ended };

Answer UnpackHere(StderrPresenter& presenter)
{
    std::string answer;
    for (int tries = 0; tries < Tries; ++tries) {
        if (!Ask(texts::UnpackHereQuestion, answer))
            return Answer::Ended;
        if (answer == "y" || answer == "yes" || answer == "Y")
            return Answer::Yes;
        if (answer.empty() || answer == "n" || answer == "no" || answer == "N")
            return Answer::No;
        presenter.Present(texts::AnswerYesOrNo, MessageKind::Error);
    }
    return Answer::No;
}

// The folder named, there or made; false when none was after Tries answers.
bool FolderToUnpackInto(StderrPresenter& presenter, std::string& folder)
{
    for (int tries = 0; tries < Tries; ++tries) {
        if (!Ask(texts::UnpackFolderPrompt, folder))
            return false;
        if (folder.empty()) {
            presenter.Present(texts::FolderNeeded, MessageKind::Error);
            continue;
        }
        if (platform::FolderAt(folder))
            return true;
        std::string reason;
        std::vector<std::string> made;
        if (platform::MakeFolders(folder, made, reason)) {
            presenter.Present(texts::FolderMade(folder), MessageKind::Information);
            return true;
        }
        presenter.Present(texts::FolderNotMade(folder, reason), MessageKind::Error);
    }
    return false;
}

}  // namespace

int OfferToUnpackHere(const ProgramNames& names)
{
    if (!platform::StandardInputIsTerminal() || !platform::StandardErrorIsTerminal())
        return WrongUsage;
    StderrPresenter presenter(names.shown);
    CommandLine extract;
    extract.action = Action::Extract;
    if (UnpackHere(presenter) != Answer::Yes || !FolderToUnpackInto(presenter, extract.extractTo))
        return WrongUsage;
    return RunInTerminal(extract, names);
}

}  // namespace terminal
