// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

// The About document as the Win32 dialog draws it: its paragraphs, in order, each with the
// package picture at its head or not and its runs of text, plain or link (a link's visible
// text is its own target). Read from the one document both windows show.
namespace winui {

struct AboutRun {
    std::wstring text;
    bool link = false;
};

struct AboutParagraph {
    bool picture = false;
    std::vector<AboutRun> runs;
};

std::vector<AboutParagraph> AboutParagraphs(const std::string& document);

}  // namespace winui
