// SPDX-License-Identifier: MIT
// The texts the terminal face prints: escaped names, the list, the progress line, and the
// help that the manual page repeats.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "terminal/entry_list.h"
#include "terminal/escaped_text.h"
#include "terminal/help_text.h"
#include "terminal/password_refusal.h"
#include "terminal/progress_line.h"

namespace {

struct EscapeCase {
    const char* name;
    std::string text;
    std::string escaped;
};

void PrintTo(const EscapeCase& row, std::ostream* out) { *out << row.name; }

class EscapedTextTest : public testing::TestWithParam<EscapeCase> {};

TEST_P(EscapedTextTest, WritesOutWhatCouldDriveATerminal)
{
    EXPECT_EQ(terminal::EscapedText(GetParam().text), GetParam().escaped);
}

const EscapeCase Escapes[] = {
    {"Plain", "report 2024.txt", "report 2024.txt"},
    {"NonAsciiStays", "r\xc3\xa9sum\xc3\xa9 \xe2\x82\xac \xf0\x9f\x93\xa6",
     "r\xc3\xa9sum\xc3\xa9 \xe2\x82\xac \xf0\x9f\x93\xa6"},
    {"EscapeSequence", "a\x1b[31mred\x1b]0;title\x07", "a\\e[31mred\\e]0;title\\x07"},
    {"LineBreaksAndTabs", "a\nb\tc\rd", "a\\nb\\tc\\rd"},
    {"Backslash", "a\\n", "a\\\\n"},
    {"NulAndDel", std::string("a\0b\x7f", 4), "a\\x00b\\x7f"},
    {"RawC1Control", "a\x9b" "31m", "a\\x9b31m"},
    {"EncodedC1Control", "a\xc2\x9b" "31m", "a\\u009b31m"},
    {"EncodedNextLine", "\xc2\x85", "\\u0085"},
    {"FirstPrintableAfterC1", "\xc2\xa0", "\xc2\xa0"},
    {"TruncatedSequence", "a\xe2\x82", "a\\xe2\\x82"},
    {"OverlongSlash", "\xc0\xaf", "\\xc0\\xaf"},
    {"Surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
    {"PastUnicode", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
    // The controls of direction, first and last of each range, and their neighbours.
    {"LeftToRightEmbedding", "a\xe2\x80\xaa" "b", "a\\u202ab"},
    {"RightToLeftOverride", "invoice\xe2\x80\xaetxt.exe", "invoice\\u202etxt.exe"},
    {"LeftToRightIsolate", "\xe2\x81\xa6x", "\\u2066x"},
    {"PopDirectionalIsolate", "x\xe2\x81\xa9", "x\\u2069"},
    {"NeighboursOfDirectionControlsStay",
     "\xe2\x80\xa9\xe2\x80\xaf\xe2\x81\xa5\xe2\x81\xaa",
     "\xe2\x80\xa9\xe2\x80\xaf\xe2\x81\xa5\xe2\x81\xaa"},
};

INSTANTIATE_TEST_SUITE_P(Texts, EscapedTextTest, testing::ValuesIn(Escapes),
                         [](const testing::TestParamInfo<EscapeCase>& info) {
                             return std::string(info.param.name);
                         });

// Both forms of --list over the same entries: a name that tries to look like a figure, a
// header or the total, one with controls, one whose sizes the index does not give.
struct ListCase {
    const char* name;
    std::vector<EntryInfo> entries;
    terminal::ListForm form;
    std::string text;
};

void PrintTo(const ListCase& row, std::ostream* out) { *out << row.name; }

class EntryListTest : public testing::TestWithParam<ListCase> {};

TEST_P(EntryListTest, PrintsTheFieldsWithTheNameLast)
{
    EXPECT_EQ(terminal::EntryListText(GetParam().entries, GetParam().form), GetParam().text);
}

// A file entry as the list gets it from the index.
EntryInfo File(const std::string& name, bool usable, std::int64_t size, std::int64_t storedSize)
{
    EntryInfo entry;
    entry.name = name;
    entry.usable = usable;
    entry.size = size;
    entry.storedSize = storedSize;
    return entry;
}

const std::vector<EntryInfo> Mixed = {
    File("a.txt", true, 200, 50),
    File("evil\x1b[2Jname\tx", true, 3, 11),
    File("broken", false, 0, 0),
    File("Total: 1 entry, 9 bytes", true, 123456, 120000),
};
const std::int64_t Big = INT64_MAX - 1;
const std::string BigText = std::to_string(Big);

const ListCase Lists[] = {
    {"ColumnsAligned", Mixed, terminal::ListForm::Columns,
     "  size  stored   ratio  name\n"
     "   200      50   25.0%  a.txt\n"
     "     3      11  366.7%  evil\\e[2Jname\\tx\n"
     "     -       -       -  broken\n"
     "123456  120000   97.2%  Total: 1 entry, 9 bytes\n"
     "Total: 4 entries (1 with damaged sizes), 123659 bytes, stored in 120061 bytes (97.1%)\n"},
    {"ColumnsOfNoEntries", {}, terminal::ListForm::Columns,
     "size  stored  ratio  name\n"
     "Total: 0 entries, 0 bytes, stored in 0 bytes\n"},
    {"ColumnsOfOneEntry", {File("a", true, 5, 7)}, terminal::ListForm::Columns,
     "size  stored   ratio  name\n"
     "   5       7  140.0%  a\n"
     "Total: 1 entry, 5 bytes, stored in 7 bytes (140.0%)\n"},
    {"ColumnSumsDoNotWrap", {File("a", true, Big, Big), File("b", true, Big, Big)},
     terminal::ListForm::Columns,
     "               size               stored   ratio  name\n"
     "" + BigText + "  " + BigText + "  100.0%  a\n" +
     BigText + "  " + BigText + "  100.0%  b\n" +
     "Total: 2 entries, " + std::to_string(INT64_MAX) + " bytes, stored in " +
     std::to_string(INT64_MAX) + " bytes (100.0%)\n"},
    {"TabsWithoutTotal", Mixed, terminal::ListForm::Tabs,
     "size\tstored\tratio\tname\n"
     "200\t50\t25.0%\ta.txt\n"
     "3\t11\t366.7%\tevil\\e[2Jname\\tx\n"
     "-\t-\t-\tbroken\n"
     "123456\t120000\t97.2%\tTotal: 1 entry, 9 bytes\n"},
    {"TabsOfNoEntries", {}, terminal::ListForm::Tabs, "size\tstored\tratio\tname\n"},
};

INSTANTIATE_TEST_SUITE_P(Lists, EntryListTest, testing::ValuesIn(Lists),
                         [](const testing::TestParamInfo<ListCase>& info) {
                             return std::string(info.param.name);
                         });

struct ProgressCase {
    const char* name;
    std::uint64_t done;
    std::uint64_t total;
    double seconds;
    terminal::ProgressUnit unit;
    const char* line;
};

void PrintTo(const ProgressCase& row, std::ostream* out) { *out << row.name; }

class ProgressLineTest : public testing::TestWithParam<ProgressCase> {};

TEST_P(ProgressLineTest, SaysDoneTotalShareRateAndTimeLeft)
{
    const ProgressCase& c = GetParam();
    EXPECT_EQ(terminal::ProgressLine(c.done, c.total, c.seconds, c.unit), c.line);
}

constexpr std::uint64_t MiB = 1024 * 1024;
const ProgressCase Progress[] = {
    {"JustStarted", 0, 48 * MiB, 0.0, terminal::ProgressUnit::Bytes, "0 B of 48.0 MiB  0%"},
    {"NoRateBeforeHalfASecond", 1 * MiB, 4 * MiB, 0.4, terminal::ProgressUnit::Bytes,
     "1.0 MiB of 4.0 MiB  25%"},
    {"RateAndTimeLeft", 12 * MiB, 48 * MiB, 2.0, terminal::ProgressUnit::Bytes,
     "12.0 MiB of 48.0 MiB  25%  6.0 MiB/s  0:06 left"},
    {"Hours", 1 * MiB, 4000 * MiB, 1.0, terminal::ProgressUnit::Bytes,
     "1.0 MiB of 3.9 GiB  0%  1.0 MiB/s  1:06:39 left"},
    {"Finished", 5000, 5000, 1.0, terminal::ProgressUnit::Bytes,
     "4.9 KiB of 4.9 KiB  100%  4.9 KiB/s  0:00 left"},
    {"EmptyTotal", 0, 0, 1.0, terminal::ProgressUnit::Bytes, "0 B of 0 B  100%"},
    {"DoneBeyondTotal", 10, 5, 1.0, terminal::ProgressUnit::Bytes,
     "10 B of 10 B  100%  10 B/s  0:00 left"},
    {"Files", 3, 12, 1.5, terminal::ProgressUnit::Files, "3 of 12 files  25%  0:05 left"},
};

INSTANTIATE_TEST_SUITE_P(Lines, ProgressLineTest, testing::ValuesIn(Progress),
                         [](const testing::TestParamInfo<ProgressCase>& info) {
                             return std::string(info.param.name);
                         });

struct FittedProgressCase {
    const char* name;
    std::size_t width;
    const char* line;
};

void PrintTo(const FittedProgressCase& row, std::ostream* out) { *out << row.name; }

class FittedProgressLineTest : public testing::TestWithParam<FittedProgressCase> {};

// 12 MiB of 48 MiB after 2 s: "12.0 MiB of 48.0 MiB  25%  6.0 MiB/s  0:06 left" in full.
TEST_P(FittedProgressLineTest, LeavesOutWhatMattersLeastToFit)
{
    EXPECT_EQ(terminal::ProgressLine(12 * MiB, 48 * MiB, 2.0, terminal::ProgressUnit::Bytes,
                                     GetParam().width),
              GetParam().line);
}

const FittedProgressCase FittedProgress[] = {
    {"Unbounded", 0, "12.0 MiB of 48.0 MiB  25%  6.0 MiB/s  0:06 left"},
    {"ExactlyWideEnough", 47, "12.0 MiB of 48.0 MiB  25%  6.0 MiB/s  0:06 left"},
    {"NoRate", 46, "12.0 MiB of 48.0 MiB  25%  0:06 left"},
    {"NoCounts", 35, "25%  0:06 left"},
    {"OnlyTheShare", 13, "25%"},
    {"ShareCut", 2, "25"},
};

INSTANTIATE_TEST_SUITE_P(Widths, FittedProgressLineTest, testing::ValuesIn(FittedProgress),
                         [](const testing::TestParamInfo<FittedProgressCase>& info) {
                             return std::string(info.param.name);
                         });

// The window's rule, counted in 16-bit units of the decoded text.
struct PasswordCase {
    const char* name;
    std::string password;
    bool refused;
};

void PrintTo(const PasswordCase& row, std::ostream* out) { *out << row.name; }

class PasswordRuleTest : public testing::TestWithParam<PasswordCase> {};

TEST_P(PasswordRuleTest, CountsAsTheWindowCounts)
{
    EXPECT_EQ(terminal::PasswordRefusal(GetParam().password).has_value(), GetParam().refused);
}

const PasswordCase Passwords[] = {
    {"Empty", "", true},
    {"Seven", "1234567", true},
    {"Eight", "12345678", false},
    {"EightBlanks", "        ", false},
    // Four two-byte characters are eight bytes but four characters.
    {"FourAccentsInEightBytes", "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", true},
    // Each character outside the basic plane counts twice, as in the window.
    {"FourAstralCharacters", "\xf0\x9f\x93\xa6\xf0\x9f\x93\xa6\xf0\x9f\x93\xa6\xf0\x9f\x93\xa6",
     false},
};

INSTANTIATE_TEST_SUITE_P(Passwords, PasswordRuleTest, testing::ValuesIn(Passwords),
                         [](const testing::TestParamInfo<PasswordCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(PasswordRule, RefusalsUseTheWindowsMessages)
{
    EXPECT_EQ(terminal::PasswordRefusal(""),
              "Archive pasword is necessary. Please enter a password.");
    EXPECT_EQ(terminal::PasswordRefusal("short"),
              "Minimum password length should be 8 characters.");
}

TEST(HelpText, AnArchivesHelpPutsUnpackingFirst)
{
    const std::string plain = terminal::HelpText("quillpack", false);
    const std::string archive = terminal::HelpText("photos.run", true);
    EXPECT_LT(plain.find("Making an archive"), plain.find("Unpacking an archive"));
    EXPECT_LT(archive.find("Unpacking an archive"), archive.find("Making an archive"));
    EXPECT_EQ(archive.find("-o, --output"), std::string::npos);
    EXPECT_NE(archive.find("Usage: photos.run"), std::string::npos);
}

TEST(HelpText, NoLineIsWiderThanATerminal)
{
    for (const bool archive : {false, true}) {
        const std::string text = terminal::HelpText("quillpack", archive);
        std::size_t start = 0;
        for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
            EXPECT_LE(end - start, 79u) << text.substr(start, end - start);
    }
}

}  // namespace
