// The extractor over archives made by the writer, over archives assembled by hand, and
// over damaged and hostile images: every run ends in its messages and status, nothing
// outside the image is read and nothing is written outside the chosen folder.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/archive_engine.h"
#include "engine/checked_decimal.h"
#include "tests/support/archive_image.h"
#include "tests/support/message_recorder.h"
#include "tests/support/progress_recorder.h"
#include "tests/support/temp_dir.h"
#include "tests/support/random_bytes.h"

namespace {

namespace fs = std::filesystem;

const std::string Password = "correct horse battery";
// A small stand-in for the program in front of the archive data.
const char SelfImageBytes[] = "\x7f" "ELF stand-in program\0\1\2\3";
const std::string SelfImage(SelfImageBytes, sizeof SelfImageBytes - 1);

const RecordedMessage NoFiles{"No files found in archive.", MessageKind::Information};
const RecordedMessage WrongPassword{"Incorrect password supplied.", MessageKind::Error};

RecordedMessage CannotExtract(const std::string& name)
{
    return {name + " -- cannot be extracted. Continuing with other files.", MessageKind::Error};
}

struct Entry {
    std::string path;
    std::string content;
};

std::string Line(const std::string& path, const std::string& sizeField)
{
    return path + "\t" + sizeField + "\n";
}

std::string Sizes(const std::string& content, const std::string& block)
{
    return std::to_string(content.size()) + "|" + std::to_string(block.size());
}

// Blocks and entry lines of well-formed entries, in order.
struct Assembled {
    std::string blocks;
    std::string lines;
};

Assembled Assemble(const std::vector<Entry>& entries)
{
    Assembled assembled;
    for (const Entry& entry : entries) {
        const std::string block = CompressLevel4(entry.content);
        assembled.blocks += block;
        assembled.lines += Line(entry.path, Sizes(entry.content, block));
    }
    return assembled;
}

std::string TextLike(int lines)
{
    std::string text;
    for (int i = 0; i < lines; ++i)
        text += "line " + std::to_string(i) + " of a text that compresses well\n";
    return text;
}

using Files = std::map<std::string, std::string>;

// Every entry directly inside folder, by name, with its content ("<dir>" for folders).
Files FolderContent(const fs::path& folder)
{
    Files content;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        content[name] = entry.is_directory() ? "<dir>" : ReadFile(entry.path().string());
    }
    return content;
}

// An archive file, an engine over it, and the folder extracted into. The working folder
// holds only the archive and that folder, so anything written outside it shows.
class ExtractorTest : public ::testing::Test {
protected:
    ExtractorTest() { fs::create_directory(folder); }

    // The verifier words of password, first word first, as the engine makes them.
    std::pair<std::uint32_t, std::uint32_t> Verifier(const std::string& password)
    {
        MessageRecorder ignored;
        ArchiveEngine maker(ignored, scratch / "none");
        std::vector<std::uint32_t> words;
        maker.MakeVerifier(password, words);
        EXPECT_EQ(words.size(), 2u) << "MakeVerifier gives two words";
        words.resize(2);
        return {words[0], words[1]};
    }

    // An archive of blocks and an index text behind a self image, with the verifier of
    // the test password.
    std::string Image(const std::string& blocks, const std::string& indexText,
                      const std::string& selfImage = SelfImage)
    {
        const auto [first, second] = Verifier(Password);
        return AssembleArchive(selfImage, blocks, first, second, indexText);
    }

    std::string Image(const std::vector<Entry>& entries)
    {
        const Assembled assembled = Assemble(entries);
        return Image(assembled.blocks, IndexText(assembled.lines));
    }

    // Writes the image as the archive and opens a probed engine over it.
    void Open(const std::string& image)
    {
        WriteFile(archivePath, image);
        engine = std::make_unique<ArchiveEngine>(recorder, archivePath);
        EXPECT_EQ(engine->ProbeIndex(), 0);
    }

    std::int16_t Extract(const std::string& password = Password)
    {
        return engine->ExtractArchive(folder, password, &progress);
    }

    // The writer's archive of a few files over the program at programPath, written as
    // the archive; gives the files that extracting it must yield.
    Files BuildWithWriter(const std::string& programPath, const TempDir& sources)
    {
        std::string allBytes;
        for (int i = 0; i < 256 * 4; ++i)
            allBytes += static_cast<char>(i);
        const std::vector<Entry> entries{{"notes.txt", TextLike(300)},
                                         {"sub/noise.bin", RandomBytes(200000, 7)},
                                         {"one byte", "x"},
                                         {"all bytes.bin", allBytes}};
        fs::create_directory(sources.Path() / "sub");
        std::vector<std::string> list;
        Files expected;
        for (const Entry& entry : entries) {
            WriteFile(sources / entry.path, entry.content);
            list.push_back(sources / entry.path);
            expected[fs::path(entry.path).filename().string()] = entry.content;
        }

        MessageRecorder writerMessages;
        ProgressRecorder writerProgress;
        ArchiveEngine writer(writerMessages, programPath);
        std::vector<std::string> failed;
        EXPECT_EQ(writer.BuildArchive(list, archivePath, failed, Password, &writerProgress), 0);
        EXPECT_TRUE(failed.empty());
        EXPECT_TRUE(writerMessages.messages.empty());
        return expected;
    }

    Files Extracted() const { return FolderContent(folder); }

    void ExpectNothingOutsideFolder() const
    {
        const Files expected{{"archive", ReadFile(archivePath)}, {"out", "<dir>"}};
        EXPECT_EQ(FolderContent(work.Path()), expected);
    }

    TempDir scratch;
    TempDir work;
    const std::string archivePath = work / "archive";
    const std::string folder = work / "out";
    MessageRecorder recorder;
    ProgressRecorder progress;
    std::unique_ptr<ArchiveEngine> engine;
};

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
    const std::string noise = RandomBytes(70000, 3);
    Open(Image({{"/home/user/a.txt", "alpha\n"}, {"docs/b.bin", noise}, {"c", "x"}}));

    EXPECT_EQ(Extract(), 0);
    EXPECT_TRUE(recorder.messages.empty());
    EXPECT_EQ(Extracted(), (Files{{"a.txt", "alpha\n"}, {"b.bin", noise}, {"c", "x"}}));
    EXPECT_EQ(progress.maximums, std::vector<int>{3});
    EXPECT_EQ(progress.steps, 3);
    ExpectNothingOutsideFolder();
}

TEST_F(ExtractorTest, WrongPasswordWritesNothing)
{
    Open(Image({{"a.txt", "alpha"}}));

    EXPECT_EQ(Extract("not the password"), -1);
    EXPECT_EQ(recorder.messages, std::vector<RecordedMessage>{WrongPassword});
    EXPECT_TRUE(Extracted().empty());
    EXPECT_TRUE(progress.maximums.empty());
    EXPECT_EQ(progress.steps, 0);
}

TEST_F(ExtractorTest, NoEntriesLeavesThePasswordUntested)
{
    // Words that no password gives: a test of the password would fail.
    Open(AssembleArchive(SelfImage, "", 0, 0, IndexText("")));

    EXPECT_EQ(Extract(), 0);
    EXPECT_EQ(recorder.messages, std::vector<RecordedMessage>{NoFiles});
    EXPECT_TRUE(Extracted().empty());
    EXPECT_TRUE(progress.maximums.empty());
}

TEST_F(ExtractorTest, NoWindowDoesNothing)
{
    Open(Image({{"a.txt", "alpha"}}));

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
    EXPECT_EQ(Extracted(), (Files{{"a.txt", "alpha"}, {"c.txt", "gamma"}}));
    EXPECT_EQ(progress.maximums, std::vector<int>{3});
    EXPECT_EQ(progress.steps, 2);
}

TEST_F(ExtractorTest, TwoEntriesWithOneNameLeaveTheFirstOfTheIndex)
{
    Open(Image({{"one/same.txt", "first in the index"}, {"two/same.txt", "second"}}));

    EXPECT_EQ(Extract(), 0);
    EXPECT_TRUE(recorder.messages.empty());
    EXPECT_EQ(Extracted(), (Files{{"same.txt", "first in the index"}}));
    EXPECT_EQ(progress.steps, 2);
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

    EXPECT_EQ(engine->ExtractArchive(folder + "/", Password, &progress), 0);
    EXPECT_TRUE(recorder.messages.empty());
    EXPECT_EQ(Extracted(), (Files{{"a.txt", "alpha"}}));
    ExpectNothingOutsideFolder();
}

TEST_F(ExtractorTest, IndexSplitIntoNamesAndSizeFields)
{
    Open(Image("", IndexText(Line("a/b/c.txt", "1|2") + Line("plain", "3|4") +
                             Line("dir/", "5|6") + Line("x\ty", "7|8"))));

    std::vector<std::string> names;
    std::vector<std::string> fields;
    engine->ParseIndex(names, fields);
    // The path ends at the first tab; what follows it up to the line feed is the field.
    EXPECT_EQ(names, (std::vector<std::string>{"c.txt", "plain", "", "x"}));
    EXPECT_EQ(fields, (std::vector<std::string>{"1|2", "3|4", "5|6", "y\t7|8"}));
}

TEST_F(ExtractorTest, VerifierLocatedRightHalfFirst)
{
    Open(Image({{"a.txt", "alpha"}}));

    std::vector<const unsigned char*> locations;
    EXPECT_EQ(engine->LocateVerifier(locations), 0);
    EXPECT_EQ(locations, (std::vector<const unsigned char*>{engine->IndexStart() - 4,
                                                            engine->IndexStart() - 8}));
}

TEST_F(ExtractorTest, EngineNeverProbedFindsNoFiles)
{
    WriteFile(archivePath, Image({{"a.txt", "alpha"}}));
    ArchiveEngine unprobed(recorder, archivePath);

    std::vector<const unsigned char*> locations;
    EXPECT_EQ(unprobed.LocateVerifier(locations), 0);
    EXPECT_TRUE(locations.empty());
    EXPECT_EQ(unprobed.ExtractArchive(folder, Password, &progress), 0);
    EXPECT_EQ(recorder.messages, std::vector<RecordedMessage>{NoFiles});
    EXPECT_TRUE(Extracted().empty());
}

TEST_F(ExtractorTest, ImageWithoutRoomForTheVerifierAcceptsNoPassword)
{
    // Nothing but the index area: the marker is in place, the verifier words are not.
    std::string image = IndexText(Line("a.txt", "1|1"));
    image.resize(format::IndexAreaSize, '\0');
    Open(image);

    std::vector<const unsigned char*> locations;
    EXPECT_EQ(engine->LocateVerifier(locations), 0);
    EXPECT_TRUE(locations.empty());
    EXPECT_EQ(Extract(), -1);
    EXPECT_EQ(recorder.messages, std::vector<RecordedMessage>{WrongPassword});
    EXPECT_TRUE(Extracted().empty());
}

TEST_F(ExtractorTest, FolderThatCannotBeWritten)
{
    Open(Image({{"a.txt", "alpha"}, {"b.txt", "beta"}}));
    const std::string plainFile = scratch / "plain file";
    WriteFile(plainFile, "not a folder");

    EXPECT_EQ(engine->ExtractArchive(plainFile + "/out", Password, &progress), 0);
    EXPECT_EQ(recorder.messages,
              (std::vector<RecordedMessage>{CannotExtract("b.txt"), CannotExtract("a.txt")}));
    EXPECT_EQ(progress.maximums, std::vector<int>{2});
    EXPECT_EQ(progress.steps, 0);
}

TEST_F(ExtractorTest, EntryThatCannotBeWrittenInFull)
{
    Open(Image({{"full.bin", RandomBytes(100000, 5)}, {"b.txt", "beta"}}));
    fs::create_symlink("/dev/full", fs::path(folder) / "full.bin");

    EXPECT_EQ(Extract(), 0);
    EXPECT_EQ(recorder.messages, std::vector<RecordedMessage>{CannotExtract("full.bin")});
    EXPECT_EQ(ReadFile(fs::path(folder) / "b.txt"), "beta");
    EXPECT_EQ(progress.maximums, std::vector<int>{2});
    EXPECT_EQ(progress.steps, 1);
}

TEST_F(ExtractorTest, SmallEntryThatCannotBeWrittenInFull)
{
    // Small enough to sit in the stream's buffer: the failure shows only at the flush.
    Open(Image({{"full.txt", "a few bytes"}}));
    fs::create_symlink("/dev/full", fs::path(folder) / "full.txt");

    EXPECT_EQ(Extract(), 0);
    EXPECT_EQ(recorder.messages, std::vector<RecordedMessage>{CannotExtract("full.txt")});
    EXPECT_EQ(progress.steps, 0);
}

// Hostile and damaged images: blocks and an index text behind a self image.
struct HostileCase {
    std::string name;
    std::string blocks;
    std::string indexText;
    std::vector<RecordedMessage> messages;
    std::int16_t status;
    Files files;                   // the folder's content afterwards; one step per file
    std::vector<int> maximums;     // the progress maximums set
    std::string selfImage = SelfImage;
};

std::ostream& operator<<(std::ostream& out, const HostileCase& hostile)
{
    return out << hostile.name;
}

const std::string Alpha = "alpha alpha alpha\n";
const std::string Beta = "beta\n";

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

std::string AlphaCompressed()
{
    return std::to_string(AlphaBlock().size());
}

// An index text that fills the whole index area: one good entry, then bytes without a
// zero up to its last byte, which is a tab.
std::string FullAreaText()
{
    std::string text = std::string(format::IndexHeader) + AlphaLine();
    text.resize(format::IndexAreaSize - 1, 'x');
    return text + "\t";
}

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
    return {
        {"BlockBeyondTheImage", AlphaBlock(), IndexText(Line("big", "5|999999999") + AlphaLine()),
         {CannotExtract("big")}, 0, alphaOnly, two},
        {"BlockOneByteBeforeTheImage", AlphaBlock(),
         IndexText(Line("a", std::to_string(Alpha.size()) + "|" +
                                 std::to_string(AlphaBlock().size() + 1))),
         {CannotExtract("a")}, 0, {}, one, ""},
        {"BlockAtTheFirstByteOfTheImage", AlphaBlock() + BetaBlock(),
         IndexText(AlphaLine() + BetaLine()), {}, 0, {{"a", Alpha}, {"b", Beta}}, two, ""},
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
         {CannotExtract("a")}, 0, {}, one},
        {"OverflowingDigits", AlphaBlock(),
         IndexText(Line("a", "18|99999999999999999999999999" + AlphaCompressed())),
         {CannotExtract("a")}, 0, {}, one},
        {"UncompressedSizeTooSmall", AlphaBlock(),
         IndexText(Line("a", std::to_string(Alpha.size() - 1) + "|" + AlphaCompressed())),
         {CannotExtract("a")}, 0, {}, one},
        {"CompressedSizesSummingPast2To31", AlphaBlock(),
         IndexText(Line("p", "5|2147483647") + Line("q", "5|2147483647") + AlphaLine()),
         {CannotExtract("q"), CannotExtract("p")}, 0, alphaOnly, three},
        {"SizeFieldWithoutBar", AlphaBlock(), IndexText(Line("a", "18")), {CannotExtract("a")}, 0,
         {}, one},
        {"SizesWithBlanksSignsAndTrailingText", AlphaBlock(),
         IndexText(Line("a", " +18 bytes|\t+" + AlphaCompressed() + " bytes")), {}, 0, alphaOnly,
         one},
        {"NoTab", "", IndexText("no tab in this line\n"), {NoFiles}, 0, {}, {}},
        {"NoLineFeedAndNoEndMarker", AlphaBlock(),
         std::string(format::IndexHeader) + "longer name\t18|" + AlphaCompressed(), {}, 0,
         {{"longer name", Alpha}}, one},
        {"NoEndMarker", AlphaBlock(), std::string(format::IndexHeader) + AlphaLine(), {}, 0,
         alphaOnly, one},
        {"TextEndingInsideTheMarker", "", "*IDX*", {NoFiles}, 0, {}, {}},
        {"TextFillingTheWholeIndexArea", AlphaBlock(), FullAreaText(),
         {CannotExtract(FullAreaJunkName())}, 0, alphaOnly, two},
        {"NamesThatAreNoFiles", AlphaBlock() + AlphaBlock() + AlphaBlock() + AlphaBlock(),
         IndexText(AlphaLine("dir/") + AlphaLine(".") + AlphaLine("up/..") + AlphaLine()),
         {CannotExtract(".."), CannotExtract("."), CannotExtract("")}, 0, alphaOnly,
         std::vector<int>{4}},
        {"ParentFolderInThePath", AlphaBlock(), IndexText(AlphaLine("../../x")), {}, 0,
         {{"x", Alpha}}, one},
    };
}

class HostileImageTest : public ExtractorTest,
                         public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostileImageTest, EndsInItsMessagesAndStatus)
{
    const HostileCase& hostile = GetParam();
    Open(Image(hostile.blocks, hostile.indexText, hostile.selfImage));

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

// Sizes are read as atol reads them, but a value beyond 32 signed bits is no value.
struct DecimalCase {
    std::string name;
    std::string text;
    std::optional<std::int32_t> value;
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

INSTANTIATE_TEST_SUITE_P(
    Extractor, CheckedAtolTest,
    ::testing::Values(DecimalCase{"Empty", "", 0}, DecimalCase{"NoDigits", "abc", 0},
                      DecimalCase{"SignWithoutDigits", "-", 0},
                      DecimalCase{"DigitsUpToTheFirstOther", "123|456", 123},
                      DecimalCase{"LeadingBlanksAndPlus", " \t\v\f\r\n+42x", 42},
                      DecimalCase{"BlankAfterTheSign", "- 5", 0},
                      DecimalCase{"Negative", "-17", -17},
                      DecimalCase{"LeadingZeros", "0000000000000000000000042", 42},
                      DecimalCase{"Largest", "2147483647", 2147483647},
                      DecimalCase{"OneBeyondTheLargest", "2147483648", std::nullopt},
                      DecimalCase{"Smallest", "-2147483648", INT32_MIN},
                      DecimalCase{"OneBelowTheSmallest", "-2147483649", std::nullopt},
                      DecimalCase{"WrapsTo32BitsAsSmall", "4294967297", std::nullopt},
                      DecimalCase{"ManyDigits", "99999999999999999999999999999", std::nullopt}),
    [](const ::testing::TestParamInfo<DecimalCase>& info) { return info.param.name; });

}  // namespace
