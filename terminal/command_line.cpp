// SPDX-License-Identifier: MIT
#include "terminal/command_line.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

#include "terminal/terminal_texts.h"

namespace terminal {
namespace {

enum class Option {
    Help, Version, Output, Overwrite, List, Test, ExtractTo, PasswordFile, Quiet, Tab, Null,
    NoEncrypt, Windows,
};

// The words are views of string literals, so a view copied out of the table, as NearestLongWord
// does, stays valid for the whole run.
struct OptionWord {
    Option option;
    std::string_view shortWord;  // "" when it has none
    std::string_view longWord;
    bool takesValue;
};

constexpr std::array<OptionWord, 13> OptionWords{{
    {Option::Help, "-h", "--help", false},
    {Option::Version, "-V", "--version", false},
    {Option::Output, "-o", "--output", true},
    {Option::Overwrite, "", "--overwrite", false},
    {Option::List, "-l", "--list", false},
    {Option::Test, "-t", "--test", false},
    {Option::ExtractTo, "-d", "--extract-to", true},
    {Option::PasswordFile, "", "--password-file", true},
    {Option::Quiet, "-q", "--quiet", false},
    {Option::Tab, "", "--tab", false},
    {Option::Null, "", "--null", false},
    {Option::NoEncrypt, "", "--no-encrypt", false},
    {Option::Windows, "", "--windows", false},
}};

// The toolkit's own options that the window accepts, each with one dash or two.
struct ToolkitWord {
    // Without dashes: FindToolkitWord strips one or two before comparing.
    std::string_view name;
    bool takesValue;
    // Sets CommandLine::displayChosen when the option is read.
    bool choosesDisplay;
};

constexpr std::array<ToolkitWord, 6> ToolkitWords{{
    {"platform", true, true},
    {"display", true, true},
    {"style", true, false},
    {"geometry", true, false},
    {"qwindowgeometry", true, false},
    {"reverse", false, false},
}};

// Gives the row for "-display" or "--display" alike, or null when the word is no toolkit option.
// The pointer is into the constant table, so nobody frees it.
const ToolkitWord* FindToolkitWord(std::string_view word)
{
    if (word.size() < 2 || word[0] != '-')
        return nullptr;
    // The size check above guarantees that word[1] exists.
    word.remove_prefix(word[1] == '-' ? 2 : 1);
    for (const ToolkitWord& toolkit : ToolkitWords)
        if (toolkit.name == word)
            return &toolkit;
    return nullptr;
}

// Edits (a letter left out, added or changed, two neighbours swapped) from one word to
// the other.
std::size_t EditDistance(std::string_view from, std::string_view to)
{
    // Three rows of the table: two back, the last and the one being filled.
    std::vector<std::size_t> twoBack(to.size() + 1), last(to.size() + 1), row(to.size() + 1);
    // The row for an empty start of `from`: reaching the first j letters of `to` takes j
    // additions.
    for (std::size_t j = 0; j <= to.size(); ++j)
        last[j] = j;
    for (std::size_t i = 1; i <= from.size(); ++i) {
        row[0] = i;
        for (std::size_t j = 1; j <= to.size(); ++j) {
            // The three choices in the minimum below are leaving out a letter of `from`, adding
            // one of `to`, and keeping or changing the letter. The test after them counts a swap
            // of neighbours as one edit: "--lsit" is 1 away from "--list", where two changed
            // letters would cost 2.
            const std::size_t changed = from[i - 1] == to[j - 1] ? 0 : 1;
            row[j] = std::min({last[j] + 1, row[j - 1] + 1, last[j - 1] + changed});
            if (i > 1 && j > 1 && from[i - 1] == to[j - 2] && from[i - 2] == to[j - 1])
                row[j] = std::min(row[j], twoBack[j - 2] + 1);
        }
        // Rotates the rows without copying: last becomes twoBack, row becomes last, and the oldest
        // is reused as row and overwritten.
        twoBack.swap(last);
        last.swap(row);
    }
    // The rotation has moved the finished row into last. With an empty `from` the loop never ran
    // and this is to.size().
    return last[to.size()];
}

// The long option that a mistyped name most likely meant: the only one it begins, else
// the only nearest one at most two edits away (a letter left out, added, changed or two
// swapped). Empty when there is none.
std::string_view NearestLongWord(std::string_view typed)
{
    std::string_view prefixed;
    int prefixes = 0;
    for (const OptionWord& option : OptionWords) {
        // More than the two dashes is needed, since "--" begins every long word. "--out" begins
        // only --output and is settled here; "--o" begins --overwrite too, so it goes on to the
        // edit count, where no word is near enough.
        if (typed.size() > 2 && option.longWord.rfind(typed, 0) == 0) {
            prefixed = option.longWord;
            ++prefixes;
        }
    }
    if (prefixes == 1)
        return prefixed;
    constexpr std::size_t MostEdits = 2;
    std::string_view nearest;
    // One more than the limit, so that only a word within the limit can become nearest. A tie at
    // this starting value does no harm, because the return tests best again.
    std::size_t best = MostEdits + 1;
    bool tied = false;
    for (const OptionWord& option : OptionWords) {
        const std::size_t edits = EditDistance(typed, option.longWord);
        if (edits < best) {
            best = edits;
            nearest = option.longWord;
            // A strictly nearer word makes an earlier tie irrelevant.
            tied = false;
        } else if (edits == best) {
            tied = true;
        }
    }
    return best <= MostEdits && !tied ? nearest : std::string_view();
}

// The words of the options that the line's action gives meaning to, checked once the
// whole line is read.
class Reader {
public:
    // Keeps a reference, so the vector must outlive the Reader.
    explicit Reader(const std::vector<std::string>& arguments) : arguments(arguments) {}

    CommandLine Read()
    {
        // next is advanced before ReadWord runs, so inside it arguments[next] is the word after
        // the current one, which is where an option finds its value.
        while (next < arguments.size() && line.action != Action::Usage)
            ReadWord(arguments[next++]);
        if (line.action != Action::Usage)
            Decide();
        return line;
    }

private:
    // Returns nothing, so that callers can write "return Refuse(...)" and leave at once.
    void Refuse(std::string reason)
    {
        line.action = Action::Usage;
        line.usageError = std::move(reason);
    }

    void ReadWord(const std::string& word)
    {
        // optionsEnded is tested first, so after "--" even a second "--" is an operand. Words that
        // get past this test have a dash and at least one more character, which the word[1] below
        // relies on.
        if (optionsEnded || word == "-" || word.empty() || word[0] != '-') {
            line.operands.push_back(word);
            return;
        }
        if (word == "--") {
            optionsEnded = true;
            return;
        }
        // Must come before the short options: "-display" would otherwise be read as -d with the
        // value "isplay".
        if (const ToolkitWord* toolkit = FindToolkitWord(word)) {
            if (toolkit->takesValue && next == arguments.size())
                return Refuse(texts::OptionNeedsValue(word));
            // The value is skipped unread, even if it starts with a dash, so that it does not end
            // up among the operands.
            next += toolkit->takesValue ? 1 : 0;
            line.displayChosen = line.displayChosen || toolkit->choosesDisplay;
            return;
        }
        // The toolkit's own "-style=NAME".
        if (word.rfind("-style=", 0) == 0 || word.rfind("--style=", 0) == 0)
            return;
        if (word[1] == '-')
            ReadLongWord(word);
        else
            ReadShortWords(word);
    }

    // "--name", "--name=value" or "--name value".
    void ReadLongWord(const std::string& word)
    {
        // Only the first '=' splits: "--output=a=b" gives the value "a=b". Without one, equals is
        // npos and name is the whole word.
        const std::size_t equals = word.find('=');
        const std::string_view name = std::string_view(word).substr(0, equals);
        const auto found = std::find_if(OptionWords.begin(), OptionWords.end(),
                                        [&](const OptionWord& option) {
                                            return name == option.longWord;
                                        });
        if (found == OptionWords.end())
            return Refuse(texts::UnknownOption(word, NearestLongWord(name)));
        if (!found->takesValue) {
            // Refuses "--list=" too, although nothing follows the sign.
            if (equals != std::string::npos)
                return Refuse(texts::OptionTakesNoValue(found->longWord));
            return Take(*found, std::string());
        }
        if (equals != std::string::npos)
            return Take(*found, word.substr(equals + 1));
        if (next == arguments.size())
            return Refuse(texts::OptionNeedsValue(word));
        // The next word is taken as it stands, so "--password-file -" gets "-" and a value may
        // look like an option.
        Take(*found, arguments[next++]);
    }

    // "-qt": one flag after another; a letter that takes a value takes the rest of the
    // word ("-oFILE", "-qoFILE") or, when nothing is left, the next word.
    void ReadShortWords(const std::string& word)
    {
        // Traced for "-qoFILE": at 1 is q, a flag; at 2 is o, which takes the rest from 3, "FILE",
        // and ends the word. The loop also stops when Take refuses, as the t in "-lt" is.
        for (std::size_t at = 1; at < word.size() && line.action != Action::Usage; ++at) {
            // Built with its dash and a closing NUL to compare with shortWord; the empty shortWord
            // of a long-only option can never equal it.
            const char letter[] = {'-', word[at], '\0'};
            const auto found = std::find_if(OptionWords.begin(), OptionWords.end(),
                                            [&](const OptionWord& option) {
                                                return option.shortWord == letter;
                                            });
            if (found == OptionWords.end())
                return Refuse(texts::UnknownOption(letter, std::string_view()));
            if (!found->takesValue) {
                Take(*found, std::string());
                continue;
            }
            if (at + 1 < word.size())
                return Take(*found, word.substr(at + 1));
            if (next == arguments.size())
                return Refuse(texts::OptionNeedsValue(letter));
            return Take(*found, arguments[next++]);
        }
    }

    void Take(const OptionWord& word, std::string value)
    {
        const auto once = [&](bool& given, std::string& into) {
            if (given)
                return Refuse(texts::OptionGivenTwice(word.longWord));
            given = true;
            into = std::move(value);
        };
        switch (word.option) {
        case Option::Help: help = true; break;
        case Option::Version: version = true; break;
        case Option::Output: once(outputGiven, line.output); ChooseAction(Action::Make); break;
        case Option::ExtractTo:
            once(extractToGiven, line.extractTo);
            ChooseAction(Action::Extract);
            break;
        case Option::List: ChooseAction(Action::List); break;
        case Option::Test: ChooseAction(Action::Test); break;
        case Option::Overwrite: line.overwrite = true; break;
        case Option::Quiet: line.quiet = true; break;
        case Option::Tab: line.tab = true; break;
        case Option::Null: line.null = true; break;
        case Option::NoEncrypt: line.noEncrypt = true; break;
        case Option::Windows: line.windows = true; break;
        case Option::PasswordFile: {
            bool given = line.passwordFile.has_value();
            std::string path;
            once(given, path);
            if (line.action != Action::Usage)
                line.passwordFile = std::move(path);
            break;
        }
        }
    }

    void ChooseAction(Action wanted)
    {
        if (line.action == Action::Usage)
            return;
        // Naming the same action again is accepted, as in "-l -l"; a different one is refused.
        if (chosen && *chosen != wanted)
            return Refuse(texts::ChooseOneAction);
        chosen = wanted;
    }

    void Decide()
    {
        if (help || version) {
            line.action = help ? Action::Help : Action::Version;
            return;
        }
        if (line.tab && chosen != Action::List)
            return Refuse(texts::TabNeedsList);
        if (line.null && chosen != Action::List)
            return Refuse(texts::NullNeedsList);
        if (line.tab && line.null)
            return Refuse(texts::TabOrNull);
        if (!chosen) {
            if (line.overwrite || line.quiet || line.passwordFile || line.noEncrypt ||
                line.windows)
                return Refuse(texts::OptionsNeedAnAction);
            line.action = Action::Window;
            return;
        }
        line.action = *chosen;
        if (line.action == Action::Make && line.operands.empty())
            return Refuse(texts::OutputNeedsFiles);
        if (line.overwrite && line.action != Action::Make && line.action != Action::Extract)
            return Refuse(texts::OverwriteNeedsOutput);
        if (line.noEncrypt && line.action != Action::Make)
            return Refuse(texts::NoEncryptNeedsOutput);
        if (line.windows && line.action != Action::Make)
            return Refuse(texts::WindowsNeedsOutput);
        if (line.passwordFile == texts::StandardStream && line.action != Action::Make &&
            !line.operands.empty() && line.operands.front() == texts::StandardStream)
            return Refuse(texts::PasswordAndArchiveFromStandardInput);
    }

    const std::vector<std::string>& arguments;
    std::size_t next = 0;
    bool optionsEnded = false;
    bool help = false;
    bool version = false;
    bool outputGiven = false;
    bool extractToGiven = false;
    // Kept apart from line.action, which must stay free to signal Usage while words are read.
    std::optional<Action> chosen;
    CommandLine line;
};

}  // namespace

CommandLine ReadCommandLine(const std::vector<std::string>& arguments)
{
    return Reader(arguments).Read();
}

}  // namespace terminal
