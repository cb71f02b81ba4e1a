// SPDX-License-Identifier: MIT
// How the words after the program's name pick the face and what it does.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "terminal/command_line.h"

using terminal::Action;
using terminal::CommandLine;
using terminal::ReadCommandLine;

namespace {

// One row of the table: the words typed after the program's name and what the parser must make of
// them. The members from operands on have defaults, and rows fill members by position, so a row
// stops at the last value that differs: PlatformChoosesADisplay has to spell out six values before
// its final true. A member inserted in the middle would shift the values of such rows.
struct LineCase {
    const char* name;
    std::vector<std::string> arguments;
    Action action;
    // The words left once options and their values are taken out, in the order typed.
    std::vector<std::string> operands = {};
    // The value of -o as given: a lone - for standard output is kept, not translated.
    std::string output = "";
    std::string extractTo = "";
    // No value means the option was not given; an empty string means it was given with an empty
    // value, as in --password-file=.
    std::optional<std::string> passwordFile = std::nullopt;
    bool overwrite = false;
    bool quiet = false;
    // Set by -platform and by -display with one or two dashes, but not by other toolkit options
    // such as -style.
    bool displayChosen = false;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the row
// type. A failing test then names its row instead of dumping the object's bytes.
void PrintTo(const LineCase& row, std::ostream* out) { *out << row.name; }

class CommandLineTest : public testing::TestWithParam<LineCase> {};

TEST_P(CommandLineTest, ReadsTheLine)
{
    const LineCase& expected = GetParam();
    const CommandLine line = ReadCommandLine(expected.arguments);
    // Carries on after a mismatch, and prints the parser's complaint when a line that should be
    // accepted was refused.
    EXPECT_EQ(line.action, expected.action) << line.usageError;
    // Follows the action the parser returned, not the expected one. A refused line only has to
    // give a reason, so the Usage rows need no more than name, words and action; a line refused by
    // mistake has already failed at the check above.
    if (line.action == Action::Usage) {
        EXPECT_FALSE(line.usageError.empty());
        return;
    }
    EXPECT_EQ(line.operands, expected.operands);
    EXPECT_EQ(line.output, expected.output);
    EXPECT_EQ(line.extractTo, expected.extractTo);
    EXPECT_EQ(line.passwordFile, expected.passwordFile);
    EXPECT_EQ(line.overwrite, expected.overwrite);
    EXPECT_EQ(line.quiet, expected.quiet);
    EXPECT_EQ(line.displayChosen, expected.displayChosen);
}

const LineCase Lines[] = {
    // The window.
    {"Nothing", {}, Action::Window},
    {"BareFiles", {"a.txt", "b c"}, Action::Window, {"a.txt", "b c"}},
    {"ToolkitOptionsWithValues", {"-style", "fusion", "--geometry", "10x10", "-qwindowgeometry",
                                  "5x5", "-reverse", "--reverse", "-style=fusion", "f"},
     Action::Window, {"f"}},
    {"PlatformChoosesADisplay", {"-platform", "offscreen"}, Action::Window, {}, "", "",
     std::nullopt, false, false, true},
    {"DisplayWithTwoDashes", {"--display", ":1"}, Action::Window, {}, "", "", std::nullopt,
     false, false, true},
    {"DashDashEndsOptions", {"--", "-l", "--help"}, Action::Window, {"-l", "--help"}},
    {"LoneDashIsAFile", {"-"}, Action::Window, {"-"}},
    {"ToolkitValueIsNotAFile", {"-style", "-l"}, Action::Window},
    // Help and version win over everything that is well formed.
    {"Help", {"--help"}, Action::Help},
    {"HelpShort", {"-h"}, Action::Help},
    {"HelpOverAnAction", {"-l", "x", "--help", "-V"}, Action::Help, {"x"}},
    {"Version", {"-V"}, Action::Version},
    {"VersionLong", {"--version"}, Action::Version},
    // Making.
    {"Make", {"-o", "out.run", "a", "b"}, Action::Make, {"a", "b"}, "out.run"},
    {"MakeLongWithEquals", {"--output=out.run", "a", "--overwrite", "-q"}, Action::Make, {"a"},
     "out.run", "", std::nullopt, true, true},
    {"MakeLongWithValue", {"--output", "out.run", "--password-file", "-", "a"}, Action::Make,
     {"a"}, "out.run", "", std::string("-")},
    {"ValueMayLookLikeAnOption", {"-o", "-l", "a"}, Action::Make, {"a"}, "-l"},
    {"EmptyValueByEquals", {"--password-file=", "-t"}, Action::Test, {}, "", "",
     std::string("")},
    // Reading an archive.
    {"List", {"-l"}, Action::List},
    {"ListNamed", {"--list", "archive"}, Action::List, {"archive"}},
    {"Test", {"-t", "--password-file", "pw", "a"}, Action::Test, {"a"}, "", "",
     std::string("pw")},
    {"Extract", {"-d", "dir", "--overwrite", "a"}, Action::Extract, {"a"}, "", "dir",
     std::nullopt, true},
    {"ExtractLong", {"--extract-to=dir"}, Action::Extract, {}, "", "dir"},
    {"ToolkitOptionsIgnoredInTheTerminal", {"-platform", "xcb", "-l", "a"}, Action::List, {"a"},
     "", "", std::nullopt, false, false, true},
    {"FlagGivenTwice", {"-l", "--list", "a"}, Action::List, {"a"}},
    // The grammar people type: bundles, attached values, a dash for a stream.
    {"BundledFlags", {"-lq", "a"}, Action::List, {"a"}, "", "", std::nullopt, false, true},
    {"BundledTestAndQuiet", {"-qt", "a"}, Action::Test, {"a"}, "", "", std::nullopt, false,
     true},
    {"AttachedOutput", {"-ofile", "a"}, Action::Make, {"a"}, "file"},
    {"AttachedFolder", {"-dDIR", "a"}, Action::Extract, {"a"}, "", "DIR"},
    {"BundleEndingInAValue", {"-qoout.run", "a"}, Action::Make, {"a"}, "out.run", "",
     std::nullopt, false, true},
    {"BundleTakesTheNextWord", {"-qd", "into", "a"}, Action::Extract, {"a"}, "", "into",
     std::nullopt, false, true},
    {"AttachedValueMayHoldADash", {"-o-x", "a"}, Action::Make, {"a"}, "-x"},
    {"OutputToStandardOutput", {"-o", "-", "a"}, Action::Make, {"a"}, "-"},
    {"ArchiveFromStandardInput", {"-d", "out", "-"}, Action::Extract, {"-"}, "", "out"},
    {"PasswordFromStandardInputWhenMaking", {"-o", "-", "--password-file", "-", "a"},
     Action::Make, {"a"}, "-", "", std::string("-")},
    {"LongEqualsWithEquals", {"--extract-to=a=b", "-"}, Action::Extract, {"-"}, "", "a=b"},
    {"ToolkitWordIsNoBundle", {"-display", ":3", "-lq", "a"}, Action::List, {"a"}, "", "",
     std::nullopt, false, true, true},
    // An encrypted archive's list needs its password.
    {"PasswordFileWithList", {"-l", "--password-file", "pw", "a"}, Action::List, {"a"}, "", "",
     std::string("pw")},
    {"MakePlain", {"-o", "out.run", "--no-encrypt", "a"}, Action::Make, {"a"}, "out.run"},
    {"MakeForWindows", {"-o", "out.exe", "--windows", "--no-encrypt", "a"}, Action::Make, {"a"},
     "out.exe"},
    // Wrong usage.
    {"UnknownOption", {"--bogus"}, Action::Usage},
    {"UnknownShortOption", {"-x"}, Action::Usage},
    {"UnknownLetterInABundle", {"-lxq", "a"}, Action::Usage},
    {"BundleEndsInAValueWithNone", {"-qo"}, Action::Usage},
    {"MistypedLongOption", {"--ouptut", "o", "a"}, Action::Usage},
    {"MissingValue", {"-o"}, Action::Usage},
    {"MissingToolkitValue", {"-platform"}, Action::Usage},
    {"ValueToAFlag", {"--list=yes"}, Action::Usage},
    {"TwoActions", {"-l", "-t", "a"}, Action::Usage},
    {"OutputTwice", {"-o", "a", "-o", "b", "f"}, Action::Usage},
    {"PasswordFileTwice", {"-t", "--password-file", "a", "--password-file", "b"},
     Action::Usage},
    {"MakeWithoutFiles", {"-o", "out.run"}, Action::Usage},
    // The archive, then the stored paths to take: options may come between them.
    {"ListWithPaths", {"-l", "a", "b"}, Action::List, {"a", "b"}},
    {"ExtractWithPaths", {"-d", "dir", "a", "p/q", "--overwrite", "r/"}, Action::Extract,
     {"a", "p/q", "r/"}, "", "dir", std::nullopt, true},
    {"OverwriteWithList", {"-l", "--overwrite", "a"}, Action::Usage},
    {"OverwriteWithTest", {"-t", "--overwrite", "a"}, Action::Usage},
    {"NoEncryptWithList", {"-l", "--no-encrypt", "a"}, Action::Usage},
    {"NoEncryptWithoutAction", {"--no-encrypt"}, Action::Usage},
    {"WindowsWithExtract", {"-d", "out", "--windows", "a"}, Action::Usage},
    {"WindowsWithoutAction", {"--windows"}, Action::Usage},
    {"QuietWithoutAction", {"-q", "file"}, Action::Usage},
    {"OverwriteWithoutAction", {"--overwrite"}, Action::Usage},
    {"NullWithoutAction", {"--null"}, Action::Usage},
    {"UnknownOptionBeatsHelp", {"--help", "--bogus"}, Action::Usage},
};

// Runs the test body once per row, the first as Lines/CommandLineTest.ReadsTheLine/Nothing. The
// lambda puts the row's name in place of an index, so names must be unique in the table and made
// of ASCII letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Lines, CommandLineTest, testing::ValuesIn(Lines),
                         [](const testing::TestParamInfo<LineCase>& info) {
                             return std::string(info.param.name);
                         });

// What a refusal says of the word it refuses.
struct RefusalCase {
    const char* name;
    std::vector<std::string> arguments;
    // The whole message, compared letter for letter, so a new wording in the parser needs the same
    // change here.
    std::string refusal;
};

void PrintTo(const RefusalCase& row, std::ostream* out) { *out << row.name; }

class RefusalTest : public testing::TestWithParam<RefusalCase> {};

TEST_P(RefusalTest, SaysWhatIsWrong)
{
    const CommandLine line = ReadCommandLine(GetParam().arguments);
    EXPECT_EQ(line.action, Action::Usage);
    EXPECT_EQ(line.usageError, GetParam().refusal);
}

const RefusalCase Refusals[] = {
    {"LetterLeftOut", {"--outpt", "o", "a"}, "unknown option --outpt; did you mean --output?"},
    {"LettersSwapped", {"--ovewrrite"}, "unknown option --ovewrrite; did you mean --overwrite?"},
    {"LetterChanged", {"--tesk", "a"}, "unknown option --tesk; did you mean --test?"},
    {"LetterAdded", {"--quiett", "-l"}, "unknown option --quiett; did you mean --quiet?"},
    {"OnlyOneItBegins", {"--extract", "out"}, "unknown option --extract; did you mean --extract-to?"},
    {"MistypedWithValue", {"--pasword-file=pw", "-t"},
     "unknown option --pasword-file=pw; did you mean --password-file?"},
    {"NothingNear", {"--bogus"}, "unknown option --bogus"},
    {"TwoEquallyNear", {"--lest"}, "unknown option --lest"},
    {"LetterOfABundle", {"-lxq", "a"}, "unknown option -x"},
    {"ValueMissingAtTheBundlesEnd", {"-qo"}, "the option -o needs a value"},
    {"FlagWithAValue", {"--list=yes"}, "the option --list takes no value"},
    {"PasswordAndArchiveBothFromStandardInput", {"-t", "--password-file=-", "-"},
     "standard input cannot give both the archive and the password; name a --password-file"},
    {"NullWithoutList", {"-t", "--null", "a"}, "--null goes with --list"},
    {"NullAndTab", {"-l", "--tab", "--null", "a"}, "choose one of --tab and --null"},
    {"NullMistyped", {"--nul", "-l"}, "unknown option --nul; did you mean --null?"},
};

INSTANTIATE_TEST_SUITE_P(Refusals, RefusalTest, testing::ValuesIn(Refusals),
                         [](const testing::TestParamInfo<RefusalCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
