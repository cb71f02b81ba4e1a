// SPDX-License-Identifier: MIT
#include "terminal/command_line.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

#include "terminal/terminal_texts.h"

namespace terminal {
namespace {

enum class Option {
    Help, Version, Output, Overwrite, List, Test, ExtractTo, PasswordFile, Quiet, Tab,
};

struct OptionWord {
    Option option;
    std::string_view shortWord;  // "" when it has none
    std::string_view longWord;
    bool takesValue;
};

constexpr std::array<OptionWord, 10> OptionWords{{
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
}};

// The toolkit's own options that the window accepts, each with one dash or two.
struct ToolkitWord {
    std::string_view name;
    bool takesValue;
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

const ToolkitWord* FindToolkitWord(std::string_view word)
{
    if (word.size() < 2 || word[0] != '-')
        return nullptr;
    word.remove_prefix(word[1] == '-' ? 2 : 1);
    for (const ToolkitWord& toolkit : ToolkitWords)
        if (toolkit.name == word)
            return &toolkit;
    return nullptr;
}

// The words of the options that the line's action gives meaning to, checked once the
// whole line is read.
class Reader {
public:
    explicit Reader(const std::vector<std::string>& arguments) : arguments(arguments) {}

    CommandLine Read()
    {
        while (next < arguments.size() && line.action != Action::Usage)
            ReadWord(arguments[next++]);
        if (line.action != Action::Usage)
            Decide();
        return line;
    }

private:
    void Refuse(std::string reason)
    {
        line.action = Action::Usage;
        line.usageError = std::move(reason);
    }

    void ReadWord(const std::string& word)
    {
        if (optionsEnded || word == "-" || word.empty() || word[0] != '-') {
            line.operands.push_back(word);
            return;
        }
        if (word == "--") {
            optionsEnded = true;
            return;
        }
        if (const ToolkitWord* toolkit = FindToolkitWord(word)) {
            if (toolkit->takesValue && next == arguments.size())
                return Refuse(texts::OptionNeedsValue(word));
            next += toolkit->takesValue ? 1 : 0;
            line.displayChosen = line.displayChosen || toolkit->choosesDisplay;
            return;
        }
        // The toolkit's own "-style=NAME".
        if (word.rfind("-style=", 0) == 0 || word.rfind("--style=", 0) == 0)
            return;

        const std::size_t equals = word.rfind("--", 0) == 0 ? word.find('=') : std::string::npos;
        const std::string_view name = std::string_view(word).substr(0, equals);
        const auto found = std::find_if(OptionWords.begin(), OptionWords.end(),
                                        [&](const OptionWord& option) {
                                            return name == option.shortWord ||
                                                   name == option.longWord;
                                        });
        if (found == OptionWords.end())
            return Refuse(texts::UnknownOption(word));

        std::string value;
        if (found->takesValue) {
            if (equals != std::string::npos)
                value = word.substr(equals + 1);
            else if (next < arguments.size())
                value = arguments[next++];
            else
                return Refuse(texts::OptionNeedsValue(word));
        } else if (equals != std::string::npos) {
            return Refuse(texts::OptionTakesNoValue(found->longWord));
        }
        Take(*found, std::move(value));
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
        if (!chosen) {
            if (line.overwrite || line.quiet || line.passwordFile)
                return Refuse(texts::OptionsNeedAnAction);
            line.action = Action::Window;
            return;
        }
        line.action = *chosen;
        if (line.action == Action::Make && line.operands.empty())
            return Refuse(texts::OutputNeedsFiles);
        if (line.action != Action::Make && line.operands.size() > 1)
            return Refuse(texts::OneArchiveOnly);
        if (line.overwrite && line.action != Action::Make && line.action != Action::Extract)
            return Refuse(texts::OverwriteNeedsOutput);
        if (line.passwordFile && line.action == Action::List)
            return Refuse(texts::ListTakesNoPassword);
    }

    const std::vector<std::string>& arguments;
    std::size_t next = 0;
    bool optionsEnded = false;
    bool help = false;
    bool version = false;
    bool outputGiven = false;
    bool extractToGiven = false;
    std::optional<Action> chosen;
    CommandLine line;
};

}  // namespace

CommandLine ReadCommandLine(const std::vector<std::string>& arguments)
{
    return Reader(arguments).Read();
}

}  // namespace terminal
