// SPDX-License-Identifier: MIT
#include "winui/about_paragraphs.h"

#include "winui/wide_text.h"

namespace winui {

namespace {

// The document's text with its character references replaced.
std::string Decoded(const std::string& text)
{
    // Replaced text is not looked at again: "&amp;lt;" gives "&lt;" and not "<". An ampersand that
    // begins none of these five is copied as it stands.
    static const std::pair<const char*, char> references[] = {
        {"&quot;", '"'}, {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&nbsp;", ' '}};
    std::string decoded;
    for (std::size_t at = 0; at < text.size();) {
        bool replaced = false;
        for (const auto& [name, character] : references) {
            if (text.compare(at, std::char_traits<char>::length(name), name) == 0) {
                decoded += character;
                at += std::char_traits<char>::length(name);
                replaced = true;
                break;
            }
        }
        if (!replaced)
            decoded += text[at++];
    }
    return decoded;
}

// The tag's name, without "<", attributes or "/>"; "/a" for a closing tag.
std::string TagName(const std::string& tag)
{
    // Starts behind the "<", so "<p class=x>" gives "p" and "<br/>" gives "br".
    std::size_t end = 1;
    while (end < tag.size() && tag[end] != ' ' && tag[end] != '>' && tag[end] != '/')
        ++end;
    // A slash right after "<" has stopped the loop at once; here it stays in the name, so "</a>"
    // gives "/a".
    if (end == 1 && tag.size() > 1 && tag[1] == '/') {
        std::size_t closing = 2;
        while (closing < tag.size() && tag[closing] != '>')
            ++closing;
        return tag.substr(1, closing - 1);
    }
    return tag.substr(1, end - 1);
}

// Walks the body once, taking either a whole tag or the text up to the next "<". Tags other than
// img, a and /a are dropped while their text stays, so "one <b>two</b>" becomes a single plain
// run.
AboutParagraph ParagraphOf(const std::string& body)
{
    AboutParagraph paragraph;
    bool inLink = false;
    for (std::size_t at = 0; at < body.size();) {
        if (body[at] == '<') {
            const std::size_t end = body.find('>', at);
            const std::string name =
                TagName(body.substr(at, end == std::string::npos ? std::string::npos : end - at + 1));
            if (name == "img")
                paragraph.picture = true;
            else if (name == "a")
                inLink = true;
            else if (name == "/a")
                inLink = false;
            // A tag without its ">" swallows the rest of the body.
            at = end == std::string::npos ? body.size() : end + 1;
            continue;
        }
        const std::size_t end = body.find('<', at);
        // Without a further "<" the count is far larger than what is left, and substr stops at the
        // end.
        const std::string text = Decoded(body.substr(at, end - at));
        // A run begins only where the link state changes, so neighbouring runs differ in it.
        if (paragraph.runs.empty() || paragraph.runs.back().link != inLink)
            paragraph.runs.push_back({ShownText(text), inLink});
        else
            paragraph.runs.back().text += ShownText(text);
        at = end == std::string::npos ? body.size() : end;
    }
    return paragraph;
}

}  // namespace

// Searches from "<body" on, so nothing in the head is taken for a paragraph; without a body the
// list is empty. The first paragraph that lacks its end stops the search, and those found before
// it are kept.
std::vector<AboutParagraph> AboutParagraphs(const std::string& document)
{
    std::vector<AboutParagraph> paragraphs;
    std::size_t at = document.find("<body");
    while (at != std::string::npos) {
        const std::size_t open = document.find("<p", at);
        if (open == std::string::npos)
            break;
        const std::size_t start = document.find('>', open);
        const std::size_t close = document.find("</p>", open);
        // A start past close means that the opening tag has no ">" of its own; the length below
        // would then wrap around to a huge number.
        if (start == std::string::npos || close == std::string::npos || start > close)
            break;
        paragraphs.push_back(ParagraphOf(document.substr(start + 1, close - start - 1)));
        at = close + 4;
    }
    return paragraphs;
}

}  // namespace winui
