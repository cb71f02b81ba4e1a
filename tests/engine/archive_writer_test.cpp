#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/archive_engine.h"
#include "engine/format/archive_format.h"
#include "tests/support/archive_image.h"
#include "tests/support/message_recorder.h"
#include "tests/support/progress_recorder.h"
#include "tests/support/temp_dir.h"
#include "tests/support/random_bytes.h"

namespace {

constexpr char Password[] = "correct horse";
constexpr std::size_t AreaSize = format::IndexAreaSize;
constexpr char CannotCreate[] =
    "I cannot create an output file. Check the permissions on the path and try again.";
constexpr char IndexTooLong[] =
    "Too many files for one archive: the index holds 102400 bytes of names and sizes.";

using StoredFiles = std::vector<std::pair<std::string, std::string>>;  // path, content

// A stand-in for the program: bytes of every value, zero bytes among them.
std::string SelfImageBytes()
{
    std::string bytes;
    for (int i = 0; i < 3000; ++i)
        bytes += static_cast<char>(i * 7 % 256);
    return bytes;
}

// Distinct, compressible content for each name.
std::string ContentFor(const std::string& name)
{
    std::string content;
    for (int i = 0; i < 400; ++i)
        content += name + " line " + std::to_string(i * i) + '\n';
    return content;
}

// The name an entry line holds: the part of the listed path after its last '/'.
std::string NameOf(const std::string& path)
{
    return path.substr(path.rfind('/') + 1);
}

// An entry line formatted here, independently of the writer.
std::string EntryLineFor(const std::string& path, const std::string& content)
{
    return NameOf(path) + '\t' + std::to_string(content.size()) + '|' +
           std::to_string(CompressLevel4(content).size()) + '\n';
}

RecordedMessage CannotOpen(const std::string& path)
{
    return {path + " cannot be opened for reading.", MessageKind::Error};
}

mode_t ModeOf(const std::string& path)
{
    struct stat info;
    if (stat(path.c_str(), &info) != 0)
        return static_cast<mode_t>(-1);
    return info.st_mode & 07777;
}

class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask) : previous(umask(mask)) {}
    ~ScopedUmask() { umask(previous); }
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
    mode_t previous;
};

struct DecodedEntry {
    std::string name;
    std::string content;

    bool operator==(const DecodedEntry& other) const
    {
        return name == other.name && content == other.content;
    }
};

std::ostream& operator<<(std::ostream& out, const DecodedEntry& entry)
{
    return out << entry.name << " (" << entry.content.size() << " bytes)";
}

// Reads an archive back by hand: the index text from the start of the index area up
// to its first zero byte, the blocks lying back to back before the verifier words,
// each inflated into a buffer of its stored size.
std::vector<DecodedEntry> HandDecode(const std::string& archive)
{
    std::vector<DecodedEntry> entries;
    if (archive.size() < AreaSize + format::VerifierSize) {
        ADD_FAILURE() << "archive of " << archive.size() << " bytes has no index area";
        return entries;
    }
    const std::size_t areaStart = archive.size() - AreaSize;
    std::string text = archive.substr(areaStart);
    text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
    const std::string header = "*IDX*\n";
    const std::string end = "*EIDX*";
    if (text.size() < header.size() + end.size() || text.compare(0, header.size(), header) != 0 ||
        text.compare(text.size() - end.size(), end.size(), end) != 0) {
        ADD_FAILURE() << "index text without its markers";
        return entries;
    }

    struct Line {
        std::string name;
        std::size_t u;
        std::size_t c;
    };
    std::vector<Line> lines;
    std::size_t blocksLength = 0;
    std::istringstream body(text.substr(header.size(), text.size() - header.size() - end.size()));
    for (std::string line; std::getline(body, line);) {
        const std::size_t tab = line.find('\t');
        const std::size_t bar = line.find('|');
        if (tab == std::string::npos || bar == std::string::npos || bar < tab) {
            ADD_FAILURE() << "entry line without its fields: " << line;
            return entries;
        }
        lines.push_back({line.substr(0, tab), std::stoul(line.substr(tab + 1, bar - tab - 1)),
                         std::stoul(line.substr(bar + 1))});
        blocksLength += lines.back().c;
    }
    if (blocksLength + format::VerifierSize > areaStart) {
        ADD_FAILURE() << "blocks longer than the archive";
        return entries;
    }

    std::size_t position = areaStart - format::VerifierSize - blocksLength;
    for (const Line& line : lines) {
        std::string content(line.u, '\0');
        uLongf length = line.u;
        const int result =
            uncompress(reinterpret_cast<Bytef*>(content.data()), &length,
                       reinterpret_cast<const Bytef*>(archive.data() + position), line.c);
        EXPECT_EQ(result, Z_OK) << line.name;
        EXPECT_EQ(length, line.u) << line.name;
        entries.push_back({line.name, content});
        position += line.c;
    }
    return entries;
}

// Table rows are named, in test names and in failure output alike.
struct RowName {
    template <typename Row>
    std::string operator()(const ::testing::TestParamInfo<Row>& info) const
    {
        return info.param.name;
    }
};

template <typename Row>
auto operator<<(std::ostream& out, const Row& row) -> decltype(row.name, out)
{
    return out << row.name;
}

class ArchiveWriterTest : public ::testing::Test {
protected:
    ArchiveWriterTest()
    {
        WriteFile(selfImagePath, selfImage);
        engine = std::make_unique<ArchiveEngine>(messages, selfImagePath);
    }

    std::int16_t Build(const std::vector<std::string>& list)
    {
        return engine->BuildArchive(list, output, failedFiles, Password, &progress);
    }

    // Writes content under name in the folder and gives back its path.
    std::string Make(const std::string& name, const std::string& content)
    {
        const std::string path = dir / name;
        WriteFile(path, content);
        return path;
    }

    // The names in the folder: what a run left there, hidden files included.
    std::set<std::string> FolderNames() const
    {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
            names.insert(entry.path().filename().string());
        return names;
    }

    // The archive as it must be, assembled here from the stored files' contents.
    std::string Expected(const StoredFiles& stored)
    {
        std::string blocks;
        std::string lines;
        for (const auto& [path, content] : stored) {
            blocks += CompressLevel4(content);
            lines += EntryLineFor(path, content);
        }
        return ExpectedWithIndex(blocks, IndexText(lines));
    }

    std::string ExpectedWithIndex(const std::string& blocks, const std::string& indexText)
    {
        std::vector<std::uint32_t> words;
        engine->MakeVerifier(Password, words);
        if (words.size() != 2) {
            ADD_FAILURE() << "MakeVerifier gave " << words.size() << " words, not 2";
            return std::string();
        }
        return AssembleArchive(selfImage, blocks, words[0], words[1], indexText);
    }

    // New files get 0666 or 0777 masked by this; the permission tests set their own.
    ScopedUmask usualUmask{022};
    TempDir dir;
    const std::string selfImage = SelfImageBytes();
    const std::string selfImagePath = dir / "self-image";
    MessageRecorder messages;
    ProgressRecorder progress;
    std::unique_ptr<ArchiveEngine> engine;
    const std::string output = dir / "archive";
    std::vector<std::string> failedFiles;
};

TEST_F(ArchiveWriterTest, WritesTheImageTheBlocksTheWordsAndTheIndexByteForByte)
{
    std::filesystem::create_directory(dir.Path() / "sub");
    const StoredFiles stored = {
        {dir / "notes.txt", ContentFor("notes")},
        {dir / "data.bin", RandomBytes(5000, 1)},
        {dir / "sub/caf\xC3\xA9 one.dat", std::string("\0\n\t|x", 5)},
        {dir / "one-byte", "x"},
    };
    std::vector<std::string> list;
    for (const auto& [path, content] : stored) {
        WriteFile(path, content);
        list.push_back(path);
    }

    EXPECT_EQ(Build(list), 0);

    const std::string archive = ReadFile(output);
    EXPECT_EQ(archive, Expected(stored));
    // Entry lines hold names only: the sender's folders are nowhere in the archive.
    EXPECT_EQ(archive.find(dir.Path().string()), std::string::npos);
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_TRUE(failedFiles.empty());
    EXPECT_EQ(progress.steps, 4);
    EXPECT_EQ(engine->FileList(), list);
    EXPECT_EQ(engine->CurrentProgressWindow(), &progress);
}

TEST_F(ArchiveWriterTest, EveryFileFailingStillGivesACompleteEmptyArchive)
{
    const std::vector<std::string> list = {dir / "missing", Make("empty", ""), dir / "gone"};

    EXPECT_EQ(Build(list), 0);

    const std::string archive = ReadFile(output);
    EXPECT_EQ(archive, ExpectedWithIndex("", "*IDX*\n*EIDX*"));
    ASSERT_EQ(archive.size(), selfImage.size() + 8 + AreaSize);
    EXPECT_EQ(archive.substr(0, selfImage.size()), selfImage);
    EXPECT_EQ(archive.substr(selfImage.size() + 8, 12), "*IDX*\n*EIDX*");
    EXPECT_EQ(archive.substr(selfImage.size() + 8 + 12), std::string(102388, '\0'));
    EXPECT_EQ(failedFiles, list);
    EXPECT_EQ(progress.steps, 0);
}

TEST_F(ArchiveWriterTest, EmptyListIsReportedAndTouchesNothing)
{
    const std::vector<std::string> firstList = {Make("a", ContentFor("a"))};
    ASSERT_EQ(Build(firstList), 0);
    messages.messages.clear();
    ProgressRecorder otherWindow;
    const std::string otherOutput = dir / "other-archive";

    EXPECT_EQ(engine->BuildArchive({}, otherOutput, failedFiles, Password, &otherWindow), 0);

    EXPECT_EQ(messages.messages,
              (std::vector<RecordedMessage>{{"List empty, nothing to do.", MessageKind::Information}}));
    EXPECT_FALSE(std::filesystem::exists(otherOutput));
    EXPECT_EQ(engine->FileList(), firstList);
    EXPECT_EQ(engine->CurrentProgressWindow(), &progress);
    EXPECT_TRUE(failedFiles.empty());
    EXPECT_EQ(otherWindow.steps, 0);
}

// The writer's output round-trips through a hand decode, in front of it the real program.
#ifdef QUILLPACK_EXECUTABLE
TEST_F(ArchiveWriterTest, ArchiveOfTheRealProgramDecodesToTheListedFiles)
{
    ArchiveEngine programEngine(messages, QUILLPACK_EXECUTABLE);
    ASSERT_FALSE(programEngine.LoadFailed());
    const std::vector<DecodedEntry> files = {
        {"text", ContentFor("text") + ContentFor("more")},
        {"noise", RandomBytes(70000, 2)},
        {"tiny", "t"},
    };
    std::vector<std::string> list;
    for (const DecodedEntry& file : files)
        list.push_back(Make(file.name, file.content));

    EXPECT_EQ(programEngine.BuildArchive(list, output, failedFiles, Password, &progress), 0);

    const std::string archive = ReadFile(output);
    const std::string program = ReadFile(QUILLPACK_EXECUTABLE);
    EXPECT_EQ(archive.compare(0, program.size(), program), 0);
    EXPECT_EQ(HandDecode(archive), files);
    EXPECT_EQ(ModeOf(output), 0755u);
    ArchiveEngine reader(messages, output);
    EXPECT_EQ(reader.ProbeIndex(), 0);
    EXPECT_TRUE(messages.messages.empty());
}
#endif

// Files that cannot be read or are empty drop out of the archive and go to failedFiles
// in list order; only those that cannot be opened bring a message. Names starting with
// "empty" are zero-length files, those starting with "missing" do not exist.
struct FailureListCase {
    const char* name;
    std::vector<std::string> files;
};

class FailureListTest : public ArchiveWriterTest,
                        public ::testing::WithParamInterface<FailureListCase> {};

TEST_P(FailureListTest, FailedFilesAreListedInOrderAndLeaveNoTrace)
{
    std::vector<std::string> list;
    StoredFiles stored;
    std::vector<std::string> expectedFailed;
    std::vector<RecordedMessage> expectedMessages;
    for (const std::string& name : GetParam().files) {
        const std::string path = dir / name;
        list.push_back(path);
        if (name.rfind("missing", 0) == 0) {
            expectedFailed.push_back(path);
            expectedMessages.push_back(CannotOpen(path));
        } else if (name.rfind("empty", 0) == 0) {
            WriteFile(path, "");
            expectedFailed.push_back(path);
        } else {
            WriteFile(path, ContentFor(name));
            stored.emplace_back(path, ContentFor(name));
        }
    }

    EXPECT_EQ(Build(list), 0);

    const std::string archive = ReadFile(output);
    EXPECT_EQ(archive, Expected(stored));
    EXPECT_EQ(failedFiles, expectedFailed);
    EXPECT_EQ(messages.messages, expectedMessages);
    EXPECT_EQ(progress.steps, static_cast<int>(stored.size()));
    EXPECT_TRUE(progress.maximums.empty());
    std::vector<DecodedEntry> decoded;
    for (const auto& [path, content] : stored)
        decoded.push_back({NameOf(path), content});
    EXPECT_EQ(HandDecode(archive), decoded);
}

INSTANTIATE_TEST_SUITE_P(
    Writer, FailureListTest,
    ::testing::Values(FailureListCase{"ZeroLengthBesideOrdinary", {"empty", "a"}},
                      FailureListCase{"MissingAmongOrdinary", {"a", "missing", "b"}},
                      FailureListCase{"MixedInListOrder",
                                      {"missing-1", "empty-1", "a", "missing-2", "empty-2", "b"}},
                      FailureListCase{"SamePathTwiceStoredTwice", {"a", "a"}},
                      FailureListCase{"SameMissingPathTwice", {"missing", "a", "missing"}}),
    RowName());

// The index text against the size of the index area: one byte short leaves one zero
// byte, a full area none. A list whose index could run past the area is refused before
// any file is read (the listed missing file brings no message): the warning, -6, and the
// earlier file at the output untouched. The file's block has as many digits as zlib's
// bound for it, so the writer's estimate is the real length.
struct IndexFitCase {
    const char* name;
    std::ptrdiff_t lengthPastArea;
    std::int16_t status;
};

class IndexFitTest : public ArchiveWriterTest, public ::testing::WithParamInterface<IndexFitCase> {};

TEST_P(IndexFitTest, IndexTextOfExactLength)
{
    const std::string content = RandomBytes(100, 5);
    ASSERT_EQ(std::to_string(compressBound(content.size())).size(),
              std::to_string(CompressLevel4(content).size()).size());
    // One small file listed many times; the last name longer to hit the length exactly.
    const std::size_t target = AreaSize + GetParam().lengthPastArea;
    const std::string shortPath = Make("f", content);
    const std::size_t lineLength = EntryLineFor(shortPath, content).size();
    const std::size_t linesLength = target - std::string("*IDX*\n*EIDX*").size();
    const std::size_t count = linesLength / lineLength;
    const std::string longPath = Make("f" + std::string(linesLength % lineLength, 'g'), content);
    std::vector<std::string> list(count - 1, shortPath);
    list.push_back(longPath);
    StoredFiles stored;
    for (const std::string& path : list)
        stored.emplace_back(path, content);
    const std::string expected = Expected(stored);
    ASSERT_EQ(expected.size(), selfImage.size() + count * CompressLevel4(content).size() + 8 +
                                   (target > AreaSize ? target : AreaSize));
    list.push_back(dir / "missing");
    WriteFile(output, "earlier file");
    ASSERT_EQ(chmod(output.c_str(), 0644), 0);
    const bool fits = GetParam().status == 0;

    EXPECT_EQ(Build(list), GetParam().status);

    EXPECT_EQ(ReadFile(output), fits ? expected : "earlier file");
    const RecordedMessage shown =
        fits ? CannotOpen(dir / "missing") : RecordedMessage{IndexTooLong, MessageKind::Warning};
    EXPECT_EQ(messages.messages, std::vector<RecordedMessage>{shown});
    EXPECT_EQ(failedFiles, fits ? std::vector<std::string>{dir / "missing"} : std::vector<std::string>());
    EXPECT_EQ(progress.steps, fits ? static_cast<int>(count) : 0);
    EXPECT_EQ(ModeOf(output), fits ? 0755u : 0644u);
}

INSTANTIATE_TEST_SUITE_P(Writer, IndexFitTest,
                         ::testing::Values(IndexFitCase{"OneByteShortOfTheArea", -1, 0},
                                           IndexFitCase{"FillsTheArea", 0, 0},
                                           IndexFitCase{"OneByteTooLong", 1, -6}),
                         RowName());

TEST_F(ArchiveWriterTest, ManyLongNamesAreRefusedBeforeAnyFileIsRead)
{
    const std::string longNamed = Make(std::string(240, 'n'), "content");
    std::vector<std::string> list(450, longNamed);
    list.insert(list.begin(), dir / "missing");

    EXPECT_EQ(Build(list), -6);

    EXPECT_EQ(messages.messages,
              (std::vector<RecordedMessage>{{IndexTooLong, MessageKind::Warning}}));
    EXPECT_FALSE(std::filesystem::exists(output));
    EXPECT_EQ(FolderNames(), (std::set<std::string>{NameOf(longNamed), "self-image"}));
    EXPECT_TRUE(failedFiles.empty());
    EXPECT_EQ(progress.steps, 0);
}

// The output cannot be opened: the warning, -2, and no listed file is read.
struct UnopenableOutputCase {
    const char* name;
    const char* output;
};

class UnopenableOutputTest : public ArchiveWriterTest,
                             public ::testing::WithParamInterface<UnopenableOutputCase> {};

TEST_P(UnopenableOutputTest, WarnsAndReadsNothing)
{
    Make("regular-file", "not a folder");
    const std::vector<std::string> list = {dir / "missing", Make("a", ContentFor("a"))};

    EXPECT_EQ(engine->BuildArchive(list, dir / GetParam().output, failedFiles, Password, &progress),
              -2);

    EXPECT_EQ(messages.messages,
              (std::vector<RecordedMessage>{{CannotCreate, MessageKind::Warning}}));
    EXPECT_TRUE(failedFiles.empty());
    EXPECT_EQ(progress.steps, 0);
    EXPECT_EQ(engine->FileList(), list);
}

INSTANTIATE_TEST_SUITE_P(
    Writer, UnopenableOutputTest,
    ::testing::Values(UnopenableOutputCase{"MissingFolder", "no-such-folder/archive"},
                      UnopenableOutputCase{"UnderARegularFile", "regular-file/archive"}),
    RowName());

// Without a window, or without the program to put in front, the run stops with -1
// before it opens the output: an existing file keeps its bytes, none is created.
struct RefusedRunCase {
    const char* name;
    bool window;
    bool selfImageLoaded;
};

class RefusedRunTest : public ArchiveWriterTest,
                       public ::testing::WithParamInterface<RefusedRunCase> {};

TEST_P(RefusedRunTest, TouchesNoFile)
{
    ArchiveEngine refusing(messages, GetParam().selfImageLoaded ? selfImagePath : dir / "no-self");
    ASSERT_EQ(refusing.LoadFailed(), !GetParam().selfImageLoaded);
    messages.messages.clear();
    ProgressWindow* window = GetParam().window ? &progress : nullptr;
    const std::vector<std::string> list = {dir / "missing", Make("a", ContentFor("a"))};
    const std::string existing = Make("existing", "previous content");

    EXPECT_EQ(refusing.BuildArchive(list, existing, failedFiles, Password, window), -1);
    EXPECT_EQ(refusing.BuildArchive(list, output, failedFiles, Password, window), -1);

    EXPECT_EQ(ReadFile(existing), "previous content");
    EXPECT_FALSE(std::filesystem::exists(output));
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_TRUE(failedFiles.empty());
    EXPECT_EQ(progress.steps, 0);
}

INSTANTIATE_TEST_SUITE_P(Writer, RefusedRunTest,
                         ::testing::Values(RefusedRunCase{"NoWindow", false, true},
                                           RefusedRunCase{"SelfImageNotLoaded", true, false}),
                         RowName());

TEST_F(ArchiveWriterTest, OutputThatCannotBeWrittenNeverEndsInSuccess)
{
    const std::int16_t status = engine->BuildArchive({Make("a", ContentFor("a"))}, "/dev/full",
                                                     failedFiles, Password, &progress);
    EXPECT_TRUE(status == -1 || status == -6) << status;
}

TEST_F(ArchiveWriterTest, BlockThatCannotBeWrittenStopsTheRunAtOnce)
{
    // A small image waits in the stream's buffer; a block far larger than any buffer
    // fails in its own write. The paths after it are neither read nor listed.
    ArchiveEngine smallImageEngine(messages, Make("small-image", "tiny program"));
    const std::vector<std::string> list = {Make("noise", RandomBytes(1 << 20, 3)), dir / "missing",
                                           Make("empty", "")};

    EXPECT_EQ(smallImageEngine.BuildArchive(list, "/dev/full", failedFiles, Password, &progress),
              -1);

    EXPECT_TRUE(messages.messages.empty());
    EXPECT_TRUE(failedFiles.empty());
    EXPECT_EQ(progress.steps, 0);
}

TEST_F(ArchiveWriterTest, DeviceOutputKeepsItsMode)
{
    const mode_t before = ModeOf("/dev/null");
    const std::int16_t status = engine->BuildArchive({Make("a", ContentFor("a"))}, "/dev/null",
                                                     failedFiles, Password, &progress);
    const mode_t after = ModeOf("/dev/null");
    if (after != before)
        chmod("/dev/null", before);

    EXPECT_EQ(status, 0);
    EXPECT_EQ(after, before);
}

// A new archive gets 0777 masked by the umask (the 011 row tells this from merely
// adding an execute bit for each read bit).
struct NewFileModeCase {
    const char* name;
    mode_t umask;
    mode_t mode;
};

class NewFileModeTest : public ArchiveWriterTest,
                        public ::testing::WithParamInterface<NewFileModeCase> {};

TEST_P(NewFileModeTest, NewArchiveIsExecutableWithinTheUmask)
{
    ScopedUmask mask(GetParam().umask);

    EXPECT_EQ(Build({Make("a", ContentFor("a"))}), 0);

    EXPECT_EQ(ModeOf(output), GetParam().mode);
}

INSTANTIATE_TEST_SUITE_P(Writer, NewFileModeTest,
                         ::testing::Values(NewFileModeCase{"Umask022", 022, 0755},
                                           NewFileModeCase{"Umask027", 027, 0750},
                                           NewFileModeCase{"Umask077", 077, 0700},
                                           NewFileModeCase{"Umask011", 011, 0766}),
                         RowName());

// A replaced file is overwritten whole and keeps its mode, plus an execute bit for each
// read bit it already has.
struct ReplacedFileModeCase {
    const char* name;
    mode_t before;
    mode_t after;
};

class ReplacedFileModeTest : public ArchiveWriterTest,
                             public ::testing::WithParamInterface<ReplacedFileModeCase> {};

TEST_P(ReplacedFileModeTest, ReplacedArchiveGainsExecuteWhereItIsReadable)
{
    WriteFile(output, RandomBytes(3 * AreaSize, 4));
    ASSERT_EQ(chmod(output.c_str(), GetParam().before), 0);
    const std::string path = Make("a", ContentFor("a"));

    EXPECT_EQ(Build({path}), 0);

    EXPECT_EQ(ReadFile(output), Expected({{path, ContentFor("a")}}));
    EXPECT_EQ(ModeOf(output), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(Writer, ReplacedFileModeTest,
                         ::testing::Values(ReplacedFileModeCase{"Mode0640", 0640, 0750},
                                           ReplacedFileModeCase{"Mode0600", 0600, 0700},
                                           ReplacedFileModeCase{"Mode0644", 0644, 0755},
                                           ReplacedFileModeCase{"Mode0755", 0755, 0755},
                                           ReplacedFileModeCase{"Mode0200", 0200, 0200}),
                         RowName());

}  // namespace
