// SPDX-License-Identifier: MIT
// The extractor over archives made by the writer, over archives assembled by hand, and
// over damaged and hostile images: every run ends in its messages and status, nothing
// outside the image is read and nothing is written outside the chosen folder.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/archive_engine.h"
#include "engine/format/checked_decimal.h"
#include "tests/support/extraction_fixture.h"

namespace {

using namespace extraction;
// Checks extraction from whole archives down to the reading of a single number. Most tests build
// an image, open it through the fixture, extract into its folder and then compare the status, the
// recorded messages, the files found and the progress calls, all of which the fixture holds.
// Blocks lie back to back and are located from the archive's end by adding up compressed sizes, so
// a wrong size in the index affects the entries before it. A table of hostile images runs through
// one shared test, and a second table covers the decimal parser behind the size fields.
TEST_F(ExtractorTest, RoundTripOfWriterArchive)
{
    TempDir sources;
    WriteFile(sources / "program", SelfImage);
    const Files expected = BuildWithWriter(sources / "program", sources);
    engine = std::make_unique<ArchiveEngine>(recorder, archivePath);
    ASSERT_EQ(engine->ProbeIndex(), 0);

    EXPECT_EQ(Extract(), 0);
    EXPECT_TRUE(recorder.messages.empty());
    EXPECT_EQ(Extracted(), expected);
    EXPECT_EQ(progress.maximums, std::vector<int>{static_cast<int>(expected.size())});
    EXPECT_EQ(progress.steps, static_cast<int>(expected.size()));
    ExpectNothingOutsideFolder();
}

#ifdef QUILLPACK_EXECUTABLE
// The same round trip with a real program in front of the blocks in place of the short self image,
// so the archive data starts wherever that program happens to end.
TEST_F(ExtractorTest, RoundTripOfWriterArchiveOverTheBuiltProgram)
{
    TempDir sources;
    const Files expected = BuildWithWriter(QUILLPACK_EXECUTABLE, sources);
    engine = std::make_unique<ArchiveEngine>(recorder, archivePath);
    ASSERT_EQ(engine->ProbeIndex(), 0);

    EXPECT_EQ(Extract(), 0);
    EXPECT_TRUE(recorder.messages.empty());
    EXPECT_EQ(Extracted(), expected);
    EXPECT_EQ(progress.steps, static_cast<int>(expected.size()));
}
#endif

TEST_F(ExtractorTest, RoundTripOfHandAssembledArchive)
{
    // Random bytes hardly compress, so this block stays near 70000 bytes between two tiny ones. A
    // mistake in adding up block sizes would therefore miss the first entry by far.
    const std::string noise = RandomBytes(70000, 3);
    Open(Image({{"/home/user/a.txt", "alpha\n"}, {"docs/b.bin", noise}, {"c", "x"}}));

    EXPECT_EQ(Extract(), 0);
    EXPECT_TRUE(recorder.messages.empty());
    // Only the part after the last slash names the file; no folder of the stored paths is made.
    EXPECT_EQ(Extracted(), (Files{{"a.txt", "alpha\n"}, {"b.bin", noise}, {"c", "x"}}));
    EXPECT_EQ(progress.maximums, std::vector<int>{3});
    EXPECT_EQ(progress.steps, 3);
    ExpectNothingOutsideFolder();
}

// The engine reads an archive by position: behind a program part of 3 GiB, mostly holes,
// it probes and extracts as behind a small one (a whole read would need 3 GiB of memory).
TEST_F(ExtractorTest, LargeSparseArchiveIsReadByPosition)
{
    const std::int64_t holes = std::int64_t{3} << 30;
    const std::string content = TextLike(100);
    const Assembled assembled = Assemble({{"near the end.txt", content}});
    const auto [first, second] = Verifier(Password);
    const SpreadProgram program = SmallProgramEndingAt(holes);
    const std::string tail =
        AssembleArchive("", assembled.blocks, first, second, IndexText(assembled.lines));
    // From the program's section table on: the program ends at the holes' end.
    const std::string end = program.table + tail;
    const std::int64_t endAt = holes - static_cast<std::int64_t>(program.table.size());
    {
#ifdef _WIN32
        // The program's head, the file's end set past the holes, then the rest written there.
        WriteFile(archivePath, program.head);
        std::error_code error;
        fs::resize_file(fs::u8path(archivePath), static_cast<std::uintmax_t>(holes), error);
        std::fstream file(fs::u8path(archivePath), std::ios::in | std::ios::out | std::ios::binary);
        const bool written = !error && file.seekp(endAt) &&
                             file.write(end.data(), static_cast<std::streamsize>(end.size())) &&
                             file.flush();
#else
        const int file = open(archivePath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(file, 0);
        const bool written =
            ftruncate(file, holes) == 0 &&
            pwrite(file, program.head.data(), program.head.size(), 0) ==
                static_cast<ssize_t>(program.head.size()) &&
            pwrite(file, end.data(), end.size(), endAt) == static_cast<ssize_t>(end.size());
        close(file);
#endif
        if (!written)
            GTEST_SKIP() << "this file system cannot hold a sparse file of 3 GiB";
    }
    engine = std::make_unique<ArchiveEngine>(recorder, archivePath);
    ASSERT_EQ(engine->ProbeIndex(), 0);
    EXPECT_EQ(engine->ImageSize(), holes + static_cast<std::int64_t>(tail.size()));
    EXPECT_EQ(engine->IndexOffset(), engine->ImageSize() - format::IndexAreaSize);

    EXPECT_EQ(Extract(), 0);
    EXPECT_TRUE(recorder.messages.empty());
    EXPECT_EQ(Extracted(), (Files{{"near the end.txt", content}}));
}

TEST_F(ExtractorTest, NewFilesGetTheModeOfANewFile)
{
#ifdef _WIN32
    GTEST_SKIP() << "POSIX only: permission bits and the umask";
#else
    Open(Image({{"a.txt", "alpha"}}));
    // The umask can be read only by setting it, so a throwaway value goes in and the old one is
    // put back at once, before a file is made under the wrong mask.
    const mode_t umaskNow = umask(022);
    umask(umaskNow);

    EXPECT_EQ(Extract(), 0);
    struct stat info;
    ASSERT_EQ(stat((fs::path(folder) / "a.txt").c_str(), &info), 0);
    // With a umask of 022, for example, 0666 & ~022 gives 0644. A file first made private and then
    // moved into place would show 0600 if its mode were not adjusted.
    EXPECT_EQ(info.st_mode & 07777, 0666 & ~umaskNow);
#endif
}

TEST_F(ExtractorTest, WrongPasswordWritesNothing)
{
    Open(Image({{"a.txt", "alpha"}}));

    EXPECT_EQ(Extract("not the password"), -1);
    EXPECT_EQ(recorder.messages, std::vector<RecordedMessage>{WrongPassword});
    EXPECT_TRUE(Extracted().empty());
    // The password is judged before the progress is set up, so not even a maximum arrives.
    EXPECT_TRUE(progress.maximums.empty());
    EXPECT_EQ(progress.steps, 0);
}

TEST_F(ExtractorTest, NoEntriesLeavesThePasswordUntested)
{
    // Words that no password gives: a test of the password would fail.
    Open(AssembleArchive(SelfImage, "", 0, 0, IndexText("")));

    // With no entries the run ends with status 0 and a message, whereas a failed password test
    // would give -1.
    EXPECT_EQ(Extract(), 0);
    EXPECT_EQ(recorder.messages, std::vector<RecordedMessage>{NoFiles});
    EXPECT_TRUE(Extracted().empty());
    EXPECT_TRUE(progress.maximums.empty());
}

TEST_F(ExtractorTest, NoWindowDoesNothing)
{
    Open(Image({{"a.txt", "alpha"}}));

    // The password is right, so the -1 comes from the null progress alone. Unlike a wrong password
    // it leaves no message.
    EXPECT_EQ(engine->ExtractArchive(folder, Password, nullptr), -1);
    EXPECT_TRUE(recorder.messages.empty());
    EXPECT_TRUE(Extracted().empty());
}

TEST_F(ExtractorTest, OneDamagedBlockAmongSeveral)
{
    const std::string text = TextLike(50);
    Assembled assembled = Assemble({{"a.txt", "alpha"}, {"b.txt", text}, {"c.txt", "gamma"}});
    // The last byte of b's block belongs to its Adler-32 checksum.
    const std::size_t bEnd = CompressLevel4("alpha").size() + CompressLevel4(text).size();
    assembled.blocks[bEnd - 1] ^= 0x55;
    Open(Image(assembled.blocks, IndexText(assembled.lines)));

    EXPECT_EQ(Extract(), 0);
    EXPECT_EQ(recorder.messages, std::vector<RecordedMessage>{CannotExtract("b.txt")});
    // The checksum follows the deflate data, so b's content inflates in full before the mismatch
    // shows, and still no b.txt is left behind. Its neighbours are found because the sizes in the
    // index are intact.
    EXPECT_EQ(Extracted(), (Files{{"a.txt", "alpha"}, {"c.txt", "gamma"}}));
    EXPECT_EQ(progress.maximums, std::vector<int>{3});
    EXPECT_EQ(progress.steps, 2);
}

TEST_F(ExtractorTest, TwoEntriesWithOneNameLeaveTheFirstOfTheIndex)
{
    Open(Image({{"one/same.txt", "first in the index"}, {"two/same.txt", "second"}}));

    EXPECT_EQ(Extract(), 0);
    // The message carries only the bare name, so it reads the same whichever of the two entries
    // failed; the content checked next tells which one won.
    EXPECT_EQ(recorder.messages, std::vector<RecordedMessage>{CannotExtract("same.txt")});
    EXPECT_EQ(Extracted(), (Files{{"same.txt", "first in the index"}}));
    EXPECT_EQ(progress.steps, 1);
}

TEST_F(ExtractorTest, PathWithoutSlashIsTheName)
{
    Open(Image({{"plain name.txt", "plain"}}));

    EXPECT_EQ(Extract(), 0);
    EXPECT_EQ(Extracted(), (Files{{"plain name.txt", "plain"}}));
}

TEST_F(ExtractorTest, FolderEndingWithSeparator)
{
    Open(Image({{"dir/a.txt", "alpha"}}));

    // A path already ending in a separator must lead to the same folder as one without it.
    EXPECT_EQ(engine->ExtractArchive(folder + "/", Password, &progress), 0);
    EXPECT_TRUE(recorder.messages.empty());
    EXPECT_EQ(Extracted(), (Files{{"a.txt", "alpha"}}));
    ExpectNothingOutsideFolder();
}

TEST_F(ExtractorTest, IndexSplitIntoNamesAndSizeFields)
{
    // The image has no blocks and the sizes fit nothing: splitting the index checks neither.
    // "dir/" ends in its slash, which leaves an empty name.
    Open(Image("", IndexText(Line("a/b/c.txt", "1|2") + Line("plain", "3|4") +
                             Line("dir/", "5|6") + Line("x\ty", "7|8"))));

    std::vector<std::string> names;
    std::vector<std::optional<std::string>> fields;
    engine->ParseIndex(names, fields);
    // The path ends at the first tab; what follows it up to the line feed is the field.
    EXPECT_EQ(names, (std::vector<std::string>{"c.txt", "plain", "", "x"}));
    EXPECT_EQ(fields, (std::vector<std::optional<std::string>>{"1|2", "3|4", "5|6", "y\t7|8"}));
}

TEST_F(ExtractorTest, LineWithoutTabIsANameWithoutSizes)
{
    // The name ends at the first tab or line feed, whichever comes first.
    Open(Image("", IndexText("dir/no tab\n" + Line("a", "1|2") + "\n" + "x/last\tno line feed")));

    std::vector<std::string> names;
    std::vector<std::optional<std::string>> fields;
    engine->ParseIndex(names, fields);
    // The first line must not borrow the tab of the line after it. The lone line feed makes an
    // entry with an empty name and no sizes.
    EXPECT_EQ(names, (std::vector<std::string>{"no tab", "a", "", "last"}));
    // A missing tab gives no field at all, which is different from an empty one. The last line has
    // no line feed, so its field runs on through the end marker.
    EXPECT_EQ(fields, (std::vector<std::optional<std::string>>{std::nullopt, "1|2", std::nullopt,
                                                               "no line feed*EIDX*"}));
}

TEST_F(ExtractorTest, VerifierLocatedRightHalfFirst)
{
    Open(Image({{"a.txt", "alpha"}}));

    std::vector<const unsigned char*> locations;
    EXPECT_EQ(engine->LocateVerifier(locations), 0);
    ASSERT_EQ(locations.size(), 2u);
    const auto [first, second] = Verifier(Password);
    // The order is the reverse of the one in which the words are handed to AssembleArchive: index
    // 0 is the second word. Code that compares a password against these locations has to pair them
    // the same way.
    EXPECT_EQ(format::LoadWord(locations[0]), second);
    EXPECT_EQ(format::LoadWord(locations[1]), first);
}

// An engine that never probed has read no index: nothing fills what lies after its
// program, so it extracts nothing.
TEST_F(ExtractorTest, EngineNeverProbedExtractsNothing)
{
    WriteFile(archivePath, Image({{"a.txt", "alpha"}}));
    ArchiveEngine unprobed(recorder, archivePath);

    std::vector<const unsigned char*> locations;
    EXPECT_EQ(unprobed.LocateVerifier(locations), 0);
    EXPECT_TRUE(locations.empty());
    EXPECT_EQ(unprobed.ExtractArchive(folder, Password, &progress), ArchiveEngine::IndexDamaged);
    EXPECT_EQ(recorder.messages,
              (std::vector<RecordedMessage>{{"The archive's index is damaged.", MessageKind::Error}}));
    EXPECT_TRUE(Extracted().empty());
}

// Nothing but the index area: the marker is in place, but no program is in front (nor
// room for the verifier words), so the image carries no archive.
TEST_F(ExtractorTest, ImageWithoutRoomForTheVerifierCarriesNoArchive)
{
    std::string image = IndexText(Line("a.txt", "1|1"));
    image.resize(format::IndexAreaSize, '\0');
    WriteFile(archivePath, image);
    ArchiveEngine areaOnly(recorder, archivePath);

    EXPECT_EQ(areaOnly.ProbeIndex(), ArchiveEngine::NoArchive);
    std::vector<const unsigned char*> locations;
    EXPECT_EQ(areaOnly.LocateVerifier(locations), 0);
    EXPECT_TRUE(locations.empty());
}

TEST_F(ExtractorTest, FolderThatCannotBeWritten)
{
    Open(Image({{"a.txt", "alpha"}, {"b.txt", "beta"}}));
    const std::string plainFile = scratch / "plain file";
    WriteFile(plainFile, "not a folder");

    EXPECT_EQ(engine->ExtractArchive(plainFile + "/out", Password, &progress), 0);
    // Entries are worked through from the last to the first, so b.txt fails before a.txt. One
    // failure does not end the run, and the status stays 0.
    EXPECT_EQ(recorder.messages,
              (std::vector<RecordedMessage>{CannotExtract("b.txt"), CannotExtract("a.txt")}));
    EXPECT_EQ(progress.maximums, std::vector<int>{2});
    EXPECT_EQ(progress.steps, 0);
}

// Hostile and damaged images: blocks and an index text behind the small program.
struct HostileCase {
    std::string name;
    std::string blocks;
    std::string indexText;
    std::vector<RecordedMessage> messages;
    std::int16_t status;
    Files files;                   // the folder's content afterwards; one step per file
    std::vector<int> maximums;     // the progress maximums set
};

// GoogleTest prints a failing parameter through this operator and would otherwise dump the
// object's bytes. It is found by the type's namespace, so it has to stay beside HostileCase.
std::ostream& operator<<(std::ostream& out, const HostileCase& hostile)
{
    return out << hostile.name;
}

// 18 bytes long. Several cases below spell this out as 18, as -18 or as a power of two plus 18, so
// a change of the text has to be carried into those numbers.
const std::string Alpha = "alpha alpha alpha\n";
const std::string Beta = "beta\n";

// Block and stated size both come from this one call, so a good entry stays consistent if the
// compressed length changes.
std::string AlphaBlock()
{
    return CompressLevel4(Alpha);
}

std::string BetaBlock()
{
    return CompressLevel4(Beta);
}

std::string AlphaLine(const std::string& path = "a")
{
    return Line(path, Sizes(Alpha, AlphaBlock()));
}

std::string BetaLine()
{
    return Line("b", Sizes(Beta, BetaBlock()));
}

// For lines that state a wrong uncompressed size beside a correct compressed one, so that only one
// of the two can be the cause of the failure.
std::string AlphaCompressed()
{
    return std::to_string(AlphaBlock().size());
}

// An index text that fills the whole index area: one good entry, then bytes without a
// zero up to its last byte, which is a tab.
std::string FullAreaText()
{
    std::string text = std::string(format::IndexHeader) + AlphaLine();
    // One byte short of the area, so that the tab added next lands on its last byte. The junk line
    // then has an empty size field and is an entry that cannot be extracted.
    text.resize(format::IndexAreaSize - 1, 'x');
    return text + "\t";
}

// The same text ended by the end marker on a line of its own at the area's last byte.
std::string FullAreaTextWithTheMarker()
{
    std::string text = FullAreaText();
    return text.replace(text.size() - 8, 8, std::string("\t\n") + format::EndMarker);
}

// Cuts the junk out of the full text: it starts behind the header and the good line, and the final
// 1 leaves out the closing tab. The result must equal the name in the message byte for byte.
std::string FullAreaJunkName()
{
    return FullAreaText().substr(format::IndexHeaderLength + AlphaLine().size(),
                                 format::IndexAreaSize - format::IndexHeaderLength -
                                     AlphaLine().size() - 1);
}

std::vector<HostileCase> HostileCases()
{
    const Files alphaOnly{{"a", Alpha}};
    const std::vector<int> one{1};
    const std::vector<int> two{2};
    const std::vector<int> three{3};
    // Stored sizes that do not fill exactly what lies between the program and the
    // verifier damage the index: nothing is extracted.
    const std::vector<RecordedMessage> damaged{{"The archive's index is damaged.", MessageKind::Error}};
    return {
        {"BlockBeyondTheImage", AlphaBlock(), IndexText(Line("big", "5|999999999") + AlphaLine()),
         damaged, -11, {}, {}},
        {"BlockOneByteIntoTheProgram", AlphaBlock(),
         IndexText(Line("a", std::to_string(Alpha.size()) + "|" +
                                 std::to_string(AlphaBlock().size() + 1))),
         damaged, -11, {}, {}},
        {"BlockRightAfterTheProgram", AlphaBlock() + BetaBlock(),
         IndexText(AlphaLine() + BetaLine()), {}, 0, {{"a", Alpha}, {"b", Beta}}, two},
        {"NegativeCompressedSize", AlphaBlock(), IndexText(Line("neg", "5|-5") + AlphaLine()),
         {CannotExtract("neg")}, 0, alphaOnly, two},
        {"NegativeUncompressedSize", AlphaBlock(),
         IndexText(Line("a", "-18|" + AlphaCompressed())), {CannotExtract("a")}, 0, {}, one},
        {"ZeroUncompressedSize", AlphaBlock(), IndexText(Line("a", "0|" + AlphaCompressed())),
         {CannotExtract("a")}, 0, {}, one},
        // An entry whose compressed size is unusable takes no room: the blocks before it
        // are found as if it had none.
        {"ZeroCompressedSizeBetweenGoodEntries", AlphaBlock() + BetaBlock(),
         IndexText(AlphaLine() + Line("zero", "5|0") + BetaLine()), {CannotExtract("zero")}, 0,
         {{"a", Alpha}, {"b", Beta}}, three},
        {"HugeUncompressedSize", AlphaBlock(),
         IndexText(Line("a", "2147483647|" + AlphaCompressed())), {CannotExtract("a")}, 0, {},
         one},
        {"UncompressedSizeBeyond32Bits", AlphaBlock(),
         IndexText(Line("a", "4294967314|" + AlphaCompressed())), {CannotExtract("a")}, 0, {},
         one},
        // 2^64 + 18: a 64-bit parse that wraps would read 18.
        {"UncompressedSizeBeyond64Bits", AlphaBlock(),
         IndexText(Line("a", "18446744073709551634|" + AlphaCompressed())), {CannotExtract("a")},
         0, {}, one},
        {"CompressedSizeBeyond32Bits", AlphaBlock(),
         IndexText(Line("a", "18|" + std::to_string(4294967296ULL + AlphaBlock().size()))),
         damaged, -11, {}, {}},
        {"OverflowingDigits", AlphaBlock(),
         IndexText(Line("a", "18|99999999999999999999999999" + AlphaCompressed())),
         {CannotExtract("a")}, 0, {}, one},
        {"UncompressedSizeTooSmall", AlphaBlock(),
         IndexText(Line("a", std::to_string(Alpha.size() - 1) + "|" + AlphaCompressed())),
         {CannotExtract("a")}, 0, {}, one},
        {"CompressedSizesSummingPast2To31", AlphaBlock(),
         IndexText(Line("p", "5|2147483647") + Line("q", "5|2147483647") + AlphaLine()),
         damaged, -11, {}, {}},
        {"SizeFieldWithoutBar", AlphaBlock(), IndexText(Line("a", "18")), {CannotExtract("a")}, 0,
         {}, one},
        {"SizesWithBlanksSignsAndTrailingText", AlphaBlock(),
         IndexText(Line("a", " +18 bytes|\t+" + AlphaCompressed() + " bytes")), {}, 0, alphaOnly,
         one},
        // A line without a tab is an entry that cannot be extracted; the parse goes on.
        {"NoTab", AlphaBlock(), IndexText("no tab in this line\n" + AlphaLine()),
         {CannotExtract("no tab in this line")}, 0, alphaOnly, two},
        // The text ends with the end marker on a line of its own, or the index is damaged.
        {"NoLineFeedAndNoEndMarker", AlphaBlock(),
         std::string(format::IndexHeader) + "longer name\t18|" + AlphaCompressed(), damaged, -11,
         {}, {}},
        {"NoEndMarker", AlphaBlock(), std::string(format::IndexHeader) + AlphaLine(), damaged, -11,
         {}, {}},
        {"NoLineFeedBeforeTheEndMarker", AlphaBlock(),
         std::string(format::IndexHeader) + "a\t18|" + AlphaCompressed() + format::EndMarker,
         damaged, -11, {}, {}},
        {"EndMarkerChanged", AlphaBlock(),
         std::string(format::IndexHeader) + AlphaLine() + "*EIDY*", damaged, -11, {}, {}},
        {"TextEndingInsideTheMarker", "", "*IDX*", damaged, -11, {}, {}},
        {"TextFillingTheWholeIndexArea", AlphaBlock(), FullAreaText(), damaged, -11, {}, {}},
        // A text that fills the area needs no NUL after it: the plain layout's writer made
        // such archives.
        {"TextEndingWithTheMarkerAtTheAreasEnd", AlphaBlock(), FullAreaTextWithTheMarker(),
         {CannotExtract(FullAreaJunkName().substr(0, FullAreaJunkName().size() - 7))}, 0,
         alphaOnly, two},
        {"NamesThatAreNoFiles", AlphaBlock() + AlphaBlock() + AlphaBlock() + AlphaBlock(),
         IndexText(AlphaLine("dir/") + AlphaLine(".") + AlphaLine("up/..") + AlphaLine()),
         {CannotExtract(".."), CannotExtract("."), CannotExtract("")}, 0, alphaOnly,
         std::vector<int>{4}},
        {"ParentFolderInThePath", AlphaBlock(), IndexText(AlphaLine("../../x")), {}, 0,
         {{"x", Alpha}}, one},
    };
}

// ExtractorTest already is a GoogleTest fixture, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class HostileImageTest : public ExtractorTest,
                         public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostileImageTest, EndsInItsMessagesAndStatus)
{
    const HostileCase& hostile = GetParam();
    Open(Image(hostile.blocks, hostile.indexText));

    EXPECT_EQ(Extract(), hostile.status);
    EXPECT_EQ(recorder.messages, hostile.messages);
    EXPECT_EQ(Extracted(), hostile.files);
    EXPECT_EQ(progress.maximums, hostile.maximums);
    EXPECT_EQ(progress.steps, static_cast<int>(hostile.files.size()));
    ExpectNothingOutsideFolder();
}

INSTANTIATE_TEST_SUITE_P(Extractor, HostileImageTest, ::testing::ValuesIn(HostileCases()),
                         [](const ::testing::TestParamInfo<HostileCase>& info) {
                             return info.param.name;
                         });

// Sizes are read as atol reads them, but a value beyond 64 signed bits is no value.
struct DecimalCase {
    std::string name;
    std::string text;
    // Empty when the number does not fit into 64 signed bits. Text without digits still has a
    // value, which is 0.
    std::optional<std::int64_t> value;
};

std::ostream& operator<<(std::ostream& out, const DecimalCase& decimal)
{
    return out << decimal.name;
}

class CheckedAtolTest : public ::testing::TestWithParam<DecimalCase> {};

TEST_P(CheckedAtolTest, ReadsLikeAtolWithoutOverflow)
{
    EXPECT_EQ(CheckedAtol(GetParam().text), GetParam().value);
}

// The limits differ by sign: 9223372036854775808 is one too many, but with a minus it is the
// smallest value and must be read, so a parser cannot simply build the positive number and negate
// it. 18446744073709551617 is 2^64 + 1 and would come out as 1 if it wrapped. Leading zeros show
// that the number of digits alone is no sign of overflow.
INSTANTIATE_TEST_SUITE_P(
    Extractor, CheckedAtolTest,
    ::testing::Values(DecimalCase{"Empty", "", 0}, DecimalCase{"NoDigits", "abc", 0},
                      DecimalCase{"SignWithoutDigits", "-", 0},
                      DecimalCase{"DigitsUpToTheFirstOther", "123|456", 123},
                      DecimalCase{"LeadingBlanksAndPlus", " \t\v\f\r\n+42x", 42},
                      DecimalCase{"BlankAfterTheSign", "- 5", 0},
                      DecimalCase{"Negative", "-17", -17},
                      DecimalCase{"LeadingZeros", "0000000000000000000000042", 42},
                      DecimalCase{"Beyond32Bits", "4294967297", 4294967297LL},
                      DecimalCase{"Largest", "9223372036854775807", INT64_MAX},
                      DecimalCase{"OneBeyondTheLargest", "9223372036854775808", std::nullopt},
                      DecimalCase{"Smallest", "-9223372036854775808", INT64_MIN},
                      DecimalCase{"OneBelowTheSmallest", "-9223372036854775809", std::nullopt},
                      DecimalCase{"WrapsTo64BitsAsSmall", "18446744073709551617", std::nullopt},
                      DecimalCase{"ManyDigits", "99999999999999999999999999999", std::nullopt}),
    [](const ::testing::TestParamInfo<DecimalCase>& info) { return info.param.name; });

}  // namespace
