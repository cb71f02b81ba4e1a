// SPDX-License-Identifier: MIT
// The texts the terminal face prints: escaped names, the list, the progress line, and the
// help that the manual page repeats.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/run/engine_texts.h"
#include "terminal/entry_list.h"
#include "terminal/escaped_text.h"
#include "terminal/help_text.h"
#include "terminal/password_refusal.h"
#include "terminal/progress_line.h"
#include "terminal/terminal_texts.h"
#include "terminal/utc_time.h"

namespace {

// --list refuses an archive with the words -t and -d have from the engine.
TEST(RefusalTexts, AreTheEnginesWordForWord)
{
    // EXPECT_STREQ compares the characters, not the pointers, so the two sets of constants may be
    // separate arrays. A wording changed on one side has to be changed on the other too.
    EXPECT_STREQ(terminal::texts::IncorrectPassword, engine_text::IncorrectPassword);
    EXPECT_STREQ(terminal::texts::NeedsNewerVersion, engine_text::NeedsNewerVersion);
    EXPECT_STREQ(terminal::texts::IndexDamaged, engine_text::IndexDamaged);
    EXPECT_STREQ(terminal::texts::NoEncryptionHere, engine_text::NoEncryptionHere);
}

// Both texts are std::string and not const char*, because a row may hold a NUL byte, at which a C
// string would end.
struct EscapeCase {
    const char* name;
    std::string text;
    std::string escaped;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of the row type. With it a failing test reports the row's name instead of a dump of the struct's
// bytes. The other row types below have theirs for the same reason.
void PrintTo(const EscapeCase& row, std::ostream* out) { *out << row.name; }

// The fixture adds nothing of its own; it only ties the row type to TEST_P, which then runs once
// for each row as a test of its own.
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

// The last argument turns a row's name into the end of the test's name, as in
// Texts/EscapedTextTest.WritesOutWhatCouldDriveATerminal/Plain. GoogleTest accepts only letters,
// digits and underscores there, and no name twice within a suite, so row names have no blanks.
INSTANTIATE_TEST_SUITE_P(Texts, EscapedTextTest, testing::ValuesIn(Escapes),
                         [](const testing::TestParamInfo<EscapeCase>& info) {
                             return std::string(info.param.name);
                         });

// Both forms of --list over the same entries: a name that tries to look like a figure, a
// header or the total, one with controls, one whose sizes the index does not give.
struct ListCase {
    const char* name;
    std::vector<EntryInfo> entries;
    // The form decides more than the separator: the rows expect a closing total from Columns and
    // none from Tabs.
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
    // Kind, bits, time and link target are left at their defaults, which the rows expect to be
    // printed as "file" and three dashes.
    EntryInfo entry;
    entry.name = name;
    entry.usable = usable;
    entry.size = size;
    entry.storedSize = storedSize;
    return entry;
}

// The usable sizes add up to 200 + 3 + 123456 = 123659 and the stored ones to 50 + 11 + 120000 =
// 120061, which is 97.1%. The unusable entry still counts among the 4 entries, but adds no bytes
// and is named in the total as damaged. This vector is copied into Lists when the program starts,
// so it has to be defined above it.
const std::vector<EntryInfo> Mixed = {
    File("a.txt", true, 200, 50),
    File("evil\x1b[2Jname\tx", true, 3, 11),
    File("broken", false, 0, 0),
    File("Total: 1 entry, 9 bytes", true, 123456, 120000),
};
// Two entries of this size add up to more than a signed 64-bit number holds. The row that uses it
// expects the total to stop at INT64_MAX, not to turn negative, and the ratios to stay at 100.0%.
const std::int64_t Big = INT64_MAX - 1;
// These are 19 digits, so the expected headers of that row are padded to 19 places as well. Lists
// reads this string while it is being initialised, so it must come first in the file.
const std::string BigText = std::to_string(Big);

// An entry of a tree: its bits and time stored, of another kind than a file when kind says.
EntryInfo Stored(const std::string& name, EntryInfo::Kind kind, std::uint16_t bits,
                 std::int64_t time, const std::string& linkTarget = "")
{
    // Only files get usable sizes. Folders and links still carry 4 and 12, but the list has to
    // print dashes for them and must not report them as damaged.
    EntryInfo entry = File(name, kind == EntryInfo::Kind::File, 4, 12);
    entry.kind = kind;
    // The bits are written in octal in the rows of Tree and are expected back as four octal
    // digits: 0644 as "0644", 04755 as "4755".
    entry.bits = bits;
    // Zero is a time like any other: the folder stored with 0 is listed as 1970-01-01T00:00:00Z,
    // whereas entries made by File alone, where no time is set, show a dash.
    entry.time = time;
    entry.linkTarget = linkTarget;
    return entry;
}

// After the entries, a folder and a link, as ListEntries gives them; a time before 1970,
// one after 2038 and the first of 1970.
const std::vector<EntryInfo> Tree = {
    Stored("photos/2024/a.jpg", EntryInfo::Kind::File, 0644, -14182940),
    Stored("photos/run.sh", EntryInfo::Kind::File, 04755, 4102444800),
    Stored("photos/2024", EntryInfo::Kind::Folder, 0700, 0),
    Stored("photos/latest", EntryInfo::Kind::Link, 0777, 1700000000, "2024/a\x1b.jpg"),
};

// Each column is as wide as its widest cell, header included; the figures are set to the right,
// the kind and the fields after it to the left. The name comes last and without padding, so an
// entry called "Total: 1 entry, 9 bytes" cannot begin a line as the real total does. In the tab
// form a tab within a name is escaped, which keeps each line at eight fields.
const ListCase Lists[] = {
    {"ColumnsAligned", Mixed, terminal::ListForm::Columns,
     "  size  stored   ratio  kind  bits  time  target  name\n"
     "   200      50   25.0%  file  -     -     -       a.txt\n"
     "     3      11  366.7%  file  -     -     -       evil\\e[2Jname\\tx\n"
     "     -       -       -  file  -     -     -       broken\n"
     "123456  120000   97.2%  file  -     -     -       Total: 1 entry, 9 bytes\n"
     "Total: 4 entries (1 with damaged sizes), 123659 bytes, stored in 120061 bytes (97.1%)\n"},
    {"ColumnsOfNoEntries", {}, terminal::ListForm::Columns,
     "size  stored  ratio  kind  bits  time  target  name\n"
     "Total: 0 entries, 0 bytes, stored in 0 bytes\n"},
    {"ColumnsOfOneEntry", {File("a", true, 5, 7)}, terminal::ListForm::Columns,
     "size  stored   ratio  kind  bits  time  target  name\n"
     "   5       7  140.0%  file  -     -     -       a\n"
     "Total: 1 entry, 5 bytes, stored in 7 bytes (140.0%)\n"},
    {"ColumnSumsDoNotWrap", {File("a", true, Big, Big), File("b", true, Big, Big)},
     terminal::ListForm::Columns,
     "               size               stored   ratio  kind  bits  time  target  name\n"
     "" + BigText + "  " + BigText + "  100.0%  file  -     -     -       a\n" +
     BigText + "  " + BigText + "  100.0%  file  -     -     -       b\n" +
     "Total: 2 entries, " + std::to_string(INT64_MAX) + " bytes, stored in " +
     std::to_string(INT64_MAX) + " bytes (100.0%)\n"},
    // Folders and links have no sizes and are not counted in the total; the set-id bits
    // an archive made elsewhere may carry are shown as they are.
    {"ColumnsOfATree", Tree, terminal::ListForm::Columns,
     "size  stored   ratio  kind    bits  time                  target        name\n"
     "   4      12  300.0%  file    0644  1969-07-20T20:17:40Z  -             photos/2024/a.jpg\n"
     "   4      12  300.0%  file    4755  2100-01-01T00:00:00Z  -             photos/run.sh\n"
     "   -       -       -  folder  0700  1970-01-01T00:00:00Z  -             photos/2024\n"
     "   -       -       -  link    0777  2023-11-14T22:13:20Z  2024/a\\e.jpg  photos/latest\n"
     "Total: 2 entries, 8 bytes, stored in 24 bytes (300.0%)\n"},
    {"TabsWithoutTotal", Mixed, terminal::ListForm::Tabs,
     "size\tstored\tratio\tkind\tbits\ttime\ttarget\tname\n"
     "200\t50\t25.0%\tfile\t-\t-\t-\ta.txt\n"
     "3\t11\t366.7%\tfile\t-\t-\t-\tevil\\e[2Jname\\tx\n"
     "-\t-\t-\tfile\t-\t-\t-\tbroken\n"
     "123456\t120000\t97.2%\tfile\t-\t-\t-\tTotal: 1 entry, 9 bytes\n"},
    {"TabsOfATree", Tree, terminal::ListForm::Tabs,
     "size\tstored\tratio\tkind\tbits\ttime\ttarget\tname\n"
     "4\t12\t300.0%\tfile\t0644\t1969-07-20T20:17:40Z\t-\tphotos/2024/a.jpg\n"
     "4\t12\t300.0%\tfile\t4755\t2100-01-01T00:00:00Z\t-\tphotos/run.sh\n"
     "-\t-\t-\tfolder\t0700\t1970-01-01T00:00:00Z\t-\tphotos/2024\n"
     "-\t-\t-\tlink\t0777\t2023-11-14T22:13:20Z\t2024/a\\e.jpg\tphotos/latest\n"},
    {"TabsOfNoEntries", {}, terminal::ListForm::Tabs,
     "size\tstored\tratio\tkind\tbits\ttime\ttarget\tname\n"},
};

INSTANTIATE_TEST_SUITE_P(Lists, EntryListTest, testing::ValuesIn(Lists),
                         [](const testing::TestParamInfo<ListCase>& info) {
                             return std::string(info.param.name);
                         });

// Times as the list shows them: signed seconds, before 1970 and after 2038, leap days,
// and the ends of the range of four-digit years, past which the seconds are shown.
struct TimeCase {
    const char* name;
    // Signed, because times before 1970 are negative.
    std::int64_t seconds;
    const char* text;
};

void PrintTo(const TimeCase& row, std::ostream* out) { *out << row.name; }

class UtcTimeTest : public testing::TestWithParam<TimeCase> {};

TEST_P(UtcTimeTest, WritesTheDateAndTimeInUtc)
{
    EXPECT_EQ(terminal::UtcTimeText(GetParam().seconds), GetParam().text);
}

// Negative times have to be rounded down to whole days: -1 is day -1 plus 86399 seconds, thus
// 23:59:59 of the day before, where plain integer division would give day 0. The year 1900 is
// divisible by 100 but not by 400, so its 28 February is followed by 1 March. 2147483648 is one
// more than a signed 32-bit time can hold. The smallest value has no positive counterpart in 64
// bits, so it cannot be printed by negating it first.
const TimeCase Times[] = {
    {"Epoch", 0, "1970-01-01T00:00:00Z"},
    {"SecondBeforeEpoch", -1, "1969-12-31T23:59:59Z"},
    {"After2038", 2147483648, "2038-01-19T03:14:08Z"},
    {"LeapDay2000", 951782400, "2000-02-29T00:00:00Z"},
    {"NoLeapDay1900", -2203891200, "1900-03-01T00:00:00Z"},
    {"LastOfYear9999", 253402300799, "9999-12-31T23:59:59Z"},
    {"PastYear9999", 253402300800, "@253402300800"},
    {"FirstOfYearMinus9999", -377705116800, "-9999-01-01T00:00:00Z"},
    {"BeforeYearMinus9999", -377705116801, "@-377705116801"},
    {"Smallest", INT64_MIN, "@-9223372036854775808"},
};

INSTANTIATE_TEST_SUITE_P(Times, UtcTimeTest, testing::ValuesIn(Times),
                         [](const testing::TestParamInfo<TimeCase>& info) {
                             return std::string(info.param.name);
                         });

struct ProgressCase {
    const char* name;
    std::uint64_t done;
    std::uint64_t total;
    // The time elapsed so far, from which the rate and the time left follow.
    double seconds;
    terminal::ProgressUnit unit;
    const char* line;
};

void PrintTo(const ProgressCase& row, std::ostream* out) { *out << row.name; }

class ProgressLineTest : public testing::TestWithParam<ProgressCase> {};

TEST_P(ProgressLineTest, SaysDoneTotalShareRateAndTimeLeft)
{
    const ProgressCase& c = GetParam();
    // No width is given here, and the full line is expected; the fitted rows further down ask for
    // the same with a width of 0.
    EXPECT_EQ(terminal::ProgressLine(c.done, c.total, c.seconds, c.unit), c.line);
}

constexpr std::uint64_t MiB = 1024 * 1024;
// With 12 of 48 MiB done in 2 s the rate is 6 MiB/s, and the remaining 36 MiB take 6 s. Hours has
// 3999 MiB left at 1 MiB/s, so 3999 s or 1:06:39. A total of 0 counts as 100% without a division
// by it. When more is done than the total says, the total is raised to match, as the unsigned
// difference would otherwise wrap. Files show no rate, and their 4.5 s left (9 files at 2 a
// second) appear as 0:05.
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
    // The columns available; 0 stands for no limit.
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

// The full line has 47 characters, so at 46 the rate goes, which leaves 36. At 35 the counts go
// too, leaving 14, and at 13 only the share remains. Below the 3 characters of "25%" the share
// itself is cut. Each width is thus the last that fits or the first that does not, and a change to
// the line's wording or spacing moves these numbers.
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
    // PasswordRefusal returns an optional that is empty when the password is accepted. Only its
    // presence is checked here; the messages have their own test below.
    EXPECT_EQ(terminal::PasswordRefusal(GetParam().password).has_value(), GetParam().refused);
}

// Seven and Eight stand on either side of the minimum of 8. Blanks count like other characters, so
// the password is not trimmed before it is measured.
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
    // An empty password is also shorter than 8 characters, so this message appears only if
    // emptiness is checked before the length.
    EXPECT_EQ(terminal::PasswordRefusal(""),
              "Archive pasword is necessary. Please enter a password.");
    EXPECT_EQ(terminal::PasswordRefusal("short"),
              "Minimum password length should be 8 characters.");
}

TEST(HelpText, AnArchivesHelpPutsUnpackingFirst)
{
    // The flag says whether the help is for an archive, which can unpack itself, or for the plain
    // program; the first argument is the name shown in the usage line.
    const std::string plain = terminal::HelpText("quillpack", false);
    const std::string archive = terminal::HelpText("photos.run", true);
    // The same two headings are expected in both texts, in opposite order.
    EXPECT_LT(plain.find("Making an archive"), plain.find("Unpacking an archive"));
    EXPECT_LT(archive.find("Unpacking an archive"), archive.find("Making an archive"));
    // npos means the text was not found: an archive's help must not offer the output option.
    EXPECT_EQ(archive.find("-o, --output"), std::string::npos);
    EXPECT_NE(archive.find("Usage: photos.run"), std::string::npos);
}

TEST(HelpText, NoLineIsWiderThanATerminal)
{
    for (const bool archive : {false, true}) {
        const std::string text = terminal::HelpText("quillpack", archive);
        std::size_t start = 0;
        // The condition sets end before the body reads it, and start then moves past the line
        // break. The length end - start leaves the line break out, so a line may have 79
        // characters, one fewer than the usual 80 columns.
        for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
            EXPECT_LE(end - start, 79u) << text.substr(start, end - start);
    }
}

struct MissingCase {
    const char* name;
    std::string loaderError;
    std::string missing;
};

void PrintTo(const MissingCase& row, std::ostream* out) { *out << row.name; }

class MissingForWindowTest : public testing::TestWithParam<MissingCase> {};

TEST_P(MissingForWindowTest, NamesTheLibraryAndVersion)
{
    EXPECT_EQ(terminal::texts::MissingForWindow(GetParam().loaderError), GetParam().missing);
}

// The library is the file name before the first colon, without its folder; a version the loader
// did not find is added after it, as in "libQt6Core.so.6 Qt_6.4". The path in "required by" names
// the program that asked and must not be taken for the library. If the message begins with no
// library, it is quoted whole in brackets, so that the user still sees the cause.
const MissingCase Missing[] = {
    {"NotInstalled",
     "libQt6Widgets.so.6: cannot open shared object file: No such file or directory",
     "libQt6Widgets.so.6"},
    {"Unreadable", "/usr/lib/x86_64-linux-gnu/libQt6Widgets.so.6: file too short",
     "libQt6Widgets.so.6"},
    {"TooOld",
     "/lib/x86_64-linux-gnu/libQt6Core.so.6: version `Qt_6.4' not found (required by "
     "/proc/self/fd/3)",
     "libQt6Core.so.6 Qt_6.4"},
    {"NoLibraryNamed", "/proc/self/fd/3: undefined symbol: _ZN7QWidget4showEv",
     "the window's libraries (/proc/self/fd/3: undefined symbol: _ZN7QWidget4showEv)"},
};
INSTANTIATE_TEST_SUITE_P(Loader, MissingForWindowTest, testing::ValuesIn(Missing),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
