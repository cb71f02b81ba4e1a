// SPDX-License-Identifier: MIT
// The names Windows can hold, and the case folding by which it takes two names for one:
// pure functions, run on every system (the Windows rows of windows_platform_test see the
// same rule applied to what is extracted there).
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/text/case_folding.h"
#include "engine/text/windows_names.h"

namespace {

// Runs tables of names through two functions: WindowsCanHoldName, which accepts or refuses a
// single name, and SimpleCaseFolded, whose results are compared to tell whether two names count as
// one. Each table row becomes a test of its own, named by its row field, and carries the expected
// answer. A last plain test pins the exact bytes that folding returns, which comparing two folded
// names cannot show.
struct NameRow {
    // Used as the test's name, so it holds only letters and digits and must be unique within its
    // table.
    const char* row;
    // Raw bytes, with anything beyond ASCII written as UTF-8 escapes, so that broken sequences can
    // be given too.
    std::string name;
    bool held;
};

// GoogleTest finds this by argument type and prints the row's name in place of the struct's bytes.
void PrintTo(const NameRow& row, std::ostream* out) { *out << row.row; }

class WindowsNamesTest : public testing::TestWithParam<NameRow> {};

// The device rows turn on the part before the first dot: "nul.tar.gz" is refused for "nul", while
// "file.con" and "CONSOLE" are held. A space before that dot does not rescue "PRN .txt".
TEST_P(WindowsNamesTest, TellsWhetherWindowsCanHoldTheName)
{
    EXPECT_EQ(WindowsCanHoldName(GetParam().name), GetParam().held);
}

// Microsoft's reserved device names, each with any extension, and their near misses.
const NameRow ReservedRows[] = {
    {"Con", "CON", false},
    {"ConWithExtension", "con.txt", false},
    {"NulWithTwoExtensions", "nul.tar.gz", false},
    {"PrnWithSpaceBeforeTheDot", "PRN .txt", false},
    {"Aux", "Aux", false},
    {"Com0", "COM0", false},
    {"Com1", "com1", false},
    {"Com9WithExtension", "COM9.log", false},
    {"Lpt0", "LPT0", false},
    {"Lpt9", "lpt9", false},
    {"ComSuperscriptOne", "COM\xC2\xB9", false},
    {"ComSuperscriptTwoWithExtension", "com\xC2\xB2.txt", false},
    {"LptSuperscriptThree", "LPT\xC2\xB3", false},
    {"ConsoleInput", "CONIN$", false},
    {"ConsoleOutputLowerCaseWithExtension", "conout$.txt", false},
    {"Com10", "COM10", true},
    {"ComSuperscriptFour", "COM\xE2\x81\xB4", true},
    {"ComAlone", "COM", true},
    {"ConInWithoutDollar", "CONIN", true},
    {"DeviceNameInsideALongerName", "CONSOLE", true},
    {"DeviceNameAfterTheDot", "file.con", true},
    {"DeviceNameWithASuffix", "con_x.txt", true},
};

// The characters and endings it refuses, and names it holds.
const NameRow CharacterRows[] = {
    {"Empty", "", false},
    {"TrailingDot", "notes.", false},
    {"TrailingSpace", "notes ", false},
    {"LessThan", "a<b", false},
    {"GreaterThan", "a>b", false},
    {"Colon", "a:b", false},
    {"DoubleQuote", "a\"b", false},
    {"Bar", "a|b", false},
    {"QuestionMark", "a?b", false},
    {"Asterisk", "a*b", false},
    {"Backslash", "a\\b", false},
    {"Slash", "a/b", false},
    {"ControlCharacter", "bell\x07", false},
    {"InvalidUtf8", "bad\xFF", false},
    {"CutUtf8Sequence", "cut\xC3", false},
    {"Utf8Name", "caf\xC3\xA9 \xE2\x82\xAC.txt", true},
    {"LeadingDot", ".hidden", true},
    {"Plain", "a.txt", true},
};

// Shared by both tables; their prefixes, Reserved and Characters, keep the full test names apart.
const auto RowName = [](const testing::TestParamInfo<NameRow>& info) {
    return std::string(info.param.row);
};
INSTANTIATE_TEST_SUITE_P(Reserved, WindowsNamesTest, testing::ValuesIn(ReservedRows), RowName);
INSTANTIATE_TEST_SUITE_P(Characters, WindowsNamesTest, testing::ValuesIn(CharacterRows), RowName);

struct FoldingRow {
    const char* row;
    std::string a;
    std::string b;
    // Whether the two folded forms must be equal, not whether the names are.
    bool same;
};

void PrintTo(const FoldingRow& row, std::ostream* out) { *out << row.row; }

class CaseFoldingTest : public testing::TestWithParam<FoldingRow> {};

TEST_P(CaseFoldingTest, NamesWindowsTakesForOneFoldAlike)
{
    const FoldingRow& row = GetParam();
    // Comparing the equality with the expected flag lets one line serve both kinds of row; the
    // folded forms are printed because the flag alone would not show which side is wrong.
    EXPECT_EQ(SimpleCaseFolded(row.a) == SimpleCaseFolded(row.b), row.same)
        << SimpleCaseFolded(row.a) << " / " << SimpleCaseFolded(row.b);
}

// Simple folding maps one character to one character, so ẞ meets ß but ß does not become "ss". The
// byte length may still change: the three-byte Kelvin sign folds to the single byte k. In the
// BadBytes rows the letter folds while the invalid byte is kept; replacing invalid bytes with a
// common mark would make "a\xFE" and "a\xFF" equal.
const FoldingRow FoldingRows[] = {
    {"AsciiLetters", "Sub/README.txt", "sub/readme.TXT", true},
    {"Digits", "a1", "a2", false},
    {"LatinOne", "\xC3\x89T\xC3\x89", "\xC3\xA9t\xC3\xA9", true},            // ÉTÉ été
    {"LatinExtendedPairs", "\xC4\x80", "\xC4\x81", true},                     // Ā ā
    {"Greek", "\xCE\xA3\xCE\x91", "\xCF\x83\xCE\xB1", true},                 // ΣΑ σα
    {"GreekFinalSigma", "\xCF\x82", "\xCF\x83", true},                       // ς σ
    {"Cyrillic", "\xD0\x96", "\xD0\xB6", true},                              // Ж ж
    {"Armenian", "\xD4\xB1", "\xD5\xA1", true},                              // Ա ա
    {"CapitalSharpS", "\xE1\xBA\x9E", "\xC3\x9F", true},                     // ẞ ß
    {"SharpSIsNotSs", "\xC3\x9F", "ss", false},                              // simple only
    {"KelvinSign", "\xE2\x84\xAA", "k", true},                               // K k
    {"FullwidthLetters", "\xEF\xBC\xA1", "\xEF\xBD\x81", true},              // Ａ ａ
    {"DeseretBeyondThePlane", "\xF0\x90\x90\x80", "\xF0\x90\x90\xA8", true},  // 𐐀 𐐨
    {"CjkHasNoCase", "\xE6\x97\xA5", "\xE6\x9C\xAC", false},                 // 日 本
    {"BadBytesStayAsTheyAre", "a\xFF", "A\xFF", true},
    {"BadBytesDiffer", "a\xFE", "a\xFF", false},
};

INSTANTIATE_TEST_SUITE_P(Unicode, CaseFoldingTest, testing::ValuesIn(FoldingRows),
                         [](const testing::TestParamInfo<FoldingRow>& info) {
                             return std::string(info.param.row);
                         });

// The table would also pass if folding went to upper case; this test fixes the direction.
TEST(CaseFolding, KeepsWhatHasNoCaseByteForByte)
{
    // Mixes characters of one to four bytes, with é already in lower case, so any change of a byte
    // or of the length shows.
    const std::string text = "caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80 1-2_3.txt";
    EXPECT_EQ(SimpleCaseFolded(text), text);
    // Both the ASCII letters and É go to lower case: C3 89 becomes C3 A9.
    EXPECT_EQ(SimpleCaseFolded("ABC \xC3\x89"), "abc \xC3\xA9");
}

}  // namespace
