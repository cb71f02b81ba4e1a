// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif
#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/archive_engine.h"
#include "engine/extract/split_entry.h"
#include "engine/format/archive_format.h"
#include "tests/support/archive_image.h"
#include "tests/support/file_mode.h"
#include "tests/support/hand_extension.h"
#include "tests/support/message_recorder.h"
#include "tests/support/piece_block.h"
#include "tests/support/progress_recorder.h"
#include "tests/support/small_program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/random_bytes.h"

namespace {

constexpr char Password[] = "correct horse";
constexpr std::size_t AreaSize = format::IndexAreaSize;
constexpr char CannotCreate[] =
    "I cannot create an output file. Check the permissions on the path and try again.";

using StoredFiles = std::vector<std::pair<std::string, std::string>>;  // path, content

// A small program whose section holds bytes of every value, zero bytes among them.
std::string SelfImageBytes()
{
    std::string bytes;
    for (int i = 0; i < 3000; ++i)
        bytes += static_cast<char>(i * 7 % 256);
    return SmallProgram(bytes);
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

    // The archive as it must be, assembled here from the stored files' contents, and the
    // records of its extension from their stat (and that of the folders stored, each
    // under its last part): none when nothing is stored.
    std::string Expected(const StoredFiles& stored, const std::vector<std::string>& folders = {})
    {
        std::string blocks;
        std::string lines;
        std::vector<std::string> paths;
        for (const auto& [path, content] : stored) {
            blocks += CompressLevel4(content);
            lines += EntryLineFor(path, content);
            paths.push_back(path);
        }
        std::string index = IndexText(lines);
        if (!stored.empty() || !folders.empty()) {
            std::vector<hand::Record> records{hand::RelativePaths()};
            if (!stored.empty())
                records.push_back(hand::EntryAttributes(paths));
            for (const std::string& folder : folders)
                records.push_back(hand::Folder(folder, NameOf(folder)));
            index += '\0' + hand::Extension(records);
        }
        return ExpectedWithIndex(blocks, index);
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
    const std::vector<std::string> list = {dir / "missing", dir / "absent", dir / "gone"};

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

// Files that cannot be read drop out of the archive and go to failedFiles in list order;
// only those that cannot be opened bring a message. Names starting with "empty" are
// zero-length files, which are stored; those starting with "missing" do not exist; "fifo"
// and "folder" name what they say (an empty folder is stored as a folder). A file named
// twice is stored once.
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
    std::vector<std::string> folders;
    std::vector<std::string> expectedFailed;
    std::vector<RecordedMessage> expectedMessages;
    for (const std::string& name : GetParam().files) {
        const std::string path = dir / name;
        const bool again = std::find(list.begin(), list.end(), path) != list.end();
        list.push_back(path);
        if (name.rfind("missing", 0) == 0) {
            expectedFailed.push_back(path);
            expectedMessages.push_back(CannotOpen(path));
        } else if (again) {
            continue;
        } else if (name.rfind("empty", 0) == 0) {
            WriteFile(path, "");
            stored.emplace_back(path, "");
        } else if (name.rfind("fifo", 0) == 0) {
#ifdef _WIN32
            GTEST_SKIP() << "POSIX only: FIFOs";
#else
            // Opened without a writer on the other end: never waited on.
            ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
#endif
            expectedFailed.push_back(path);
        } else if (name.rfind("folder", 0) == 0) {
            std::filesystem::create_directory(path);
            folders.push_back(path);
        } else {
            WriteFile(path, ContentFor(name));
            stored.emplace_back(path, ContentFor(name));
        }
    }

    EXPECT_EQ(Build(list), 0);

    const std::string archive = ReadFile(output);
    EXPECT_EQ(archive, Expected(stored, folders));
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
    ::testing::Values(FailureListCase{"ZeroLengthStoredBesideOrdinary", {"empty", "a"}},
                      FailureListCase{"MissingAmongOrdinary", {"a", "missing", "b"}},
                      FailureListCase{"MixedInListOrder",
                                      {"missing-1", "empty-1", "a", "missing-2", "empty-2", "b"}},
                      FailureListCase{"SamePathTwiceStoredOnce", {"a", "a"}},
                      FailureListCase{"SameMissingPathTwice", {"missing", "a", "missing"}},
                      FailureListCase{"FifoAndEmptyFolderBesideOrdinary",
                                      {"fifo", "a", "folder", "b"}}),
    RowName());

// Files that cannot be opened are named in one message each up to 20 in a run; past that
// one message, after every file has been tried, gives the count of the rest, so that a
// run does not bury the user in boxes. failedFiles names every one, in list order, and
// the ordinary file after them is still stored. Workers do not change the order.
struct MessageCapCase {
    const char* name;
    int missing;
    unsigned workers;
};

class MessageCapTest : public ArchiveWriterTest,
                       public ::testing::WithParamInterface<MessageCapCase> {};

TEST_P(MessageCapTest, MissingFilesPastTwentyAreCountedInOneMessage)
{
    std::vector<std::string> list;
    std::vector<RecordedMessage> expectedMessages;
    for (int i = 0; i < GetParam().missing; ++i) {
        list.push_back(dir / ("missing-" + std::to_string(i)));
        if (i < 20)
            expectedMessages.push_back(CannotOpen(list.back()));
    }
    const std::vector<std::string> expectedFailed = list;
    if (GetParam().missing > 20)
        expectedMessages.push_back({std::to_string(GetParam().missing - 20) +
                                        " more files cannot be opened for reading.",
                                    MessageKind::Error});
    list.push_back(Make("after", ContentFor("after")));
    engine->SetWorkerCount(GetParam().workers);

    EXPECT_EQ(Build(list), 0);

    EXPECT_EQ(messages.messages, expectedMessages);
    EXPECT_EQ(failedFiles, expectedFailed);
    EXPECT_EQ(ReadFile(output), Expected({{list.back(), ContentFor("after")}}));
    EXPECT_EQ(progress.steps, 1);
}

INSTANTIATE_TEST_SUITE_P(Writer, MessageCapTest,
                         ::testing::Values(MessageCapCase{"NineteenAllShown", 19, 1},
                                           MessageCapCase{"TwentyNeedNoCount", 20, 1},
                                           MessageCapCase{"TwentyOneCountOne", 21, 1},
                                           MessageCapCase{"FiveThousandOnFourWorkers", 5000, 4}),
                         RowName());

// The index text against the size of the index area: one byte short leaves one zero
// byte, a full area none. An index that does not fit goes into an index block before the
// verifier words: the area's visible text then holds no entry (a reader of the plain
// layout finds an empty archive), and this engine reads every entry back. The file's
// block has as many digits as zlib's bound for it, so the lengths are exact.
struct IndexFitCase {
    const char* name;
    std::ptrdiff_t lengthPastArea;
};

class IndexFitTest : public ArchiveWriterTest, public ::testing::WithParamInterface<IndexFitCase> {
protected:
    // The entries as this engine reads them back from the output.
    std::vector<EntryInfo> Listed()
    {
        MessageRecorder ignored;
        ArchiveEngine reader(ignored, output);
        std::vector<EntryInfo> entries;
        EXPECT_EQ(reader.ProbeIndex(), 0);
        EXPECT_EQ(reader.ListEntries(entries), 0);
        return entries;
    }
};

TEST_P(IndexFitTest, IndexTextOfExactLength)
{
    const std::string content = RandomBytes(100, 5);
    ASSERT_EQ(std::to_string(compressBound(content.size())).size(),
              std::to_string(CompressLevel4(content).size()).size());
    // Distinct small files of names of one length (each entry costs its line and its
    // attributes: 10 bytes); the last name longer to hit the length exactly. Beyond the
    // lines, the index holds its markers, the NUL and the extension with its two records.
    const std::size_t target = AreaSize + GetParam().lengthPastArea;
    const auto nameOf = [](std::size_t i) {
        const std::string digits = std::to_string(i);
        return "f" + std::string(5 - digits.size(), '0') + digits;
    };
    const std::size_t entryLength = EntryLineFor(nameOf(0), content).size() + 10;
    const std::size_t fixedLength = std::string("*IDX*\n*EIDX*").size() + 1 + 10 + 4 + 7 + 7 + 4;
    const std::size_t count = (target - fixedLength) / entryLength;
    std::vector<std::string> list;
    for (std::size_t i = 0; i + 1 < count; ++i)
        list.push_back(Make(nameOf(i), content));
    const std::string longPath =
        Make(nameOf(count - 1) + std::string((target - fixedLength) % entryLength, 'g'), content);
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
    const bool inArea = target <= AreaSize;

    EXPECT_EQ(Build(list), 0);

    const std::string archive = ReadFile(output);
    if (inArea) {
        EXPECT_EQ(archive, expected);
    } else {
        EXPECT_TRUE(HandDecode(archive).empty());
        EXPECT_EQ(archive.substr(0, expected.size() - target - 8),
                  expected.substr(0, expected.size() - target - 8))
            << "the self image and the file blocks come first, as in the area's layout";
    }
    const std::vector<EntryInfo> entries = Listed();
    ASSERT_EQ(entries.size(), count);
    EXPECT_EQ(entries.back().name, NameOf(longPath));
    EXPECT_EQ(entries.back().size, static_cast<std::int64_t>(content.size()));
    EXPECT_EQ(messages.messages, std::vector<RecordedMessage>{CannotOpen(dir / "missing")});
    EXPECT_EQ(failedFiles, std::vector<std::string>{dir / "missing"});
    EXPECT_EQ(progress.steps, static_cast<int>(count));
#ifndef _WIN32
    // POSIX only: Windows keeps no permission bits.
    EXPECT_EQ(ModeOf(output), 0755u);
#endif
}

INSTANTIATE_TEST_SUITE_P(Writer, IndexFitTest,
                         ::testing::Values(IndexFitCase{"OneByteShortOfTheArea", -1},
                                           IndexFitCase{"FillsTheArea", 0},
                                           IndexFitCase{"OneByteTooLongGoesToAnIndexBlock", 1}),
                         RowName());

TEST_F(ArchiveWriterTest, ManyLongNamesGoToAnIndexBlockAndComeBackWhole)
{
    std::vector<std::string> list{dir / "missing"};
    std::map<std::string, std::string> contents;
    for (int i = 0; i < 450; ++i) {
        const std::string name = std::to_string(i) + std::string(240, 'n');
        contents[name] = ContentFor(name);
        list.push_back(Make(name, contents[name]));
    }

    EXPECT_EQ(Build(list), 0);

    EXPECT_EQ(messages.messages, std::vector<RecordedMessage>{CannotOpen(dir / "missing")});
    EXPECT_TRUE(HandDecode(ReadFile(output)).empty());
    MessageRecorder extractMessages;
    ProgressRecorder extractProgress;
    ArchiveEngine reader(extractMessages, output);
    ASSERT_EQ(reader.ProbeIndex(), 0);
    TempDir into;
    EXPECT_EQ(reader.ExtractArchive(into.Path().string(), Password, &extractProgress), 0);
    EXPECT_TRUE(extractMessages.messages.empty());
    std::map<std::string, std::string> extracted;
    for (const auto& entry : std::filesystem::directory_iterator(into.Path()))
        extracted[entry.path().filename().string()] = ReadFile(entry.path().string());
    EXPECT_EQ(extracted, contents);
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
#ifdef _WIN32
    GTEST_SKIP() << "POSIX only: /dev/full";
#endif
    const std::int16_t status = engine->BuildArchive({Make("a", ContentFor("a"))}, "/dev/full",
                                                     failedFiles, Password, &progress);
    EXPECT_TRUE(status == -1 || status == -6) << status;
}

TEST_F(ArchiveWriterTest, BlockThatCannotBeWrittenStopsTheRunAtOnce)
{
#ifdef _WIN32
    GTEST_SKIP() << "POSIX only: /dev/full";
#endif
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
#ifdef _WIN32
    GTEST_SKIP() << "POSIX only: /dev/null and modes (NUL is in the Windows rows)";
#endif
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
                        public ::testing::WithParamInterface<NewFileModeCase> {
protected:
#ifdef _WIN32
    void SetUp() override
    {
        GTEST_SKIP() << "POSIX only: modes and the umask";
    }
#endif
};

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
                             public ::testing::WithParamInterface<ReplacedFileModeCase> {
protected:
#ifdef _WIN32
    void SetUp() override
    {
        GTEST_SKIP() << "POSIX only: modes";
    }
#endif
};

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
                                           ReplacedFileModeCase{"Mode0200", 0200, 0200},
                                           ReplacedFileModeCase{"SetIdBitsDropped", 06755, 0755},
                                           ReplacedFileModeCase{"StickyBitKept", 01644, 01755}),
                         RowName());

// A file of several pieces is one zlib stream that one uncompress call decodes (the hand
// decode makes exactly one), and the archive's bytes are the same whatever the number of
// worker threads. A file of exactly one piece still gives compress2's bytes.
TEST_F(ArchiveWriterTest, PiecesJoinIntoOneStreamWhateverTheThreadCount)
{
    // Text and noise in turn, repeated across the piece boundaries, so that pieces refer
    // back into the input before them.
    std::string several;
    for (unsigned seed = 10; several.size() < 3 * format::PieceSize + 12345; ++seed)
        several += ContentFor(std::to_string(seed)) + RandomBytes(40000, seed % 3);
    const std::string onePiece = several.substr(0, format::PieceSize);
    const std::vector<DecodedEntry> files = {
        {"several", several}, {"one-piece", onePiece}, {"tiny", "t"}};
    std::vector<std::string> list;
    for (const DecodedEntry& file : files)
        list.push_back(Make(file.name, file.content));

    std::vector<std::string> archives;
    for (const unsigned workers : {1u, 2u, 16u}) {
        engine->SetWorkerCount(workers);
        ASSERT_EQ(Build(list), 0);
        archives.push_back(ReadFile(output));
    }

    EXPECT_TRUE(archives[1] == archives[0]) << "2 workers differ from 1";
    EXPECT_TRUE(archives[2] == archives[0]) << "16 workers differ from 1";
    EXPECT_EQ(HandDecode(archives[0]), files);
    EXPECT_NE(archives[0].find(CompressLevel4(onePiece)), std::string::npos);
    EXPECT_EQ(progress.steps, 3 * 3);
    EXPECT_TRUE(messages.messages.empty());
}

// Counts the bytes the writer reports, and asks it to stop once some are done.
class ByteCountingWindow final : public ProgressWindow {
public:
    explicit ByteCountingWindow(ArchiveEngine* stopping = nullptr) : stopping(stopping) {}
    void SetProgressMaximum(int) override {}
    void StepProgress() override { ++steps; }
    void SetByteTotal(std::uint64_t value) override { total = value; }
    void AddBytesDone(std::uint64_t bytes) override
    {
        done += bytes;
        if (stopping)
            stopping->RequestStop();
    }

    ArchiveEngine* stopping;
    int steps = 0;
    std::uint64_t total = 0;
    std::uint64_t done = 0;
};

TEST_F(ArchiveWriterTest, BytesOfTheListedFilesAreReportedAsTheyAreWritten)
{
    const std::string big = RandomBytes(2 * format::PieceSize + 7, 7);
    const std::vector<std::string> list = {Make("big", big), dir / "missing", Make("a", "abc")};
    ByteCountingWindow window;

    EXPECT_EQ(engine->BuildArchive(list, output, failedFiles, Password, &window), 0);

    EXPECT_EQ(window.total, big.size() + 3);
    EXPECT_EQ(window.done, big.size() + 3);
    EXPECT_EQ(window.steps, 2);
}

// A run that fails, stops or writes through a link or a device: the earlier file at the
// output is untouched or replaced by a whole archive, and nothing partial and no hidden
// temporary file is left in the folder.
enum class Trouble {
    OutputListedAsInput,
    FullInsideABlock,
    FullRightAfterTheSelfImage,
    OutputIsASymlink,
    OutputIsADevice,
    StoppedAfterAPiece,
};

struct TroubleCase {
    const char* name;
    Trouble trouble;
    std::int16_t status;
};

class TroubleTest : public ArchiveWriterTest, public ::testing::WithParamInterface<TroubleCase> {
protected:
#ifdef _WIN32
    void SetUp() override
    {
        switch (GetParam().trouble) {
        case Trouble::FullInsideABlock:
        case Trouble::FullRightAfterTheSelfImage:
            GTEST_SKIP() << "POSIX only: a file-size limit in a forked child";
        case Trouble::OutputIsASymlink:
            GTEST_SKIP() << "POSIX only: symbolic links";
        case Trouble::OutputIsADevice:
            GTEST_SKIP() << "POSIX only: /dev/null (NUL is in the Windows rows)";
        case Trouble::OutputListedAsInput:
        case Trouble::StoppedAfterAPiece:
            break;
        }
    }

    // POSIX only: the rows that need a file-size limit are skipped above.
    std::int16_t BuildUnderFileSizeLimit(const std::vector<std::string>&, std::uint64_t)
    {
        ADD_FAILURE() << "no file-size limit on Windows";
        return 0;
    }
#else
    // The run in a child process whose files may not grow past limit bytes: a write past
    // it fails with EFBIG, as on a full disk, also for root.
    std::int16_t BuildUnderFileSizeLimit(const std::vector<std::string>& list, rlim_t limit)
    {
        const pid_t child = fork();
        if (child == 0) {
            signal(SIGXFSZ, SIG_IGN);
            const rlimit size{limit, limit};
            if (setrlimit(RLIMIT_FSIZE, &size) != 0)
                _exit(100);
            _exit(static_cast<unsigned char>(Build(list)));
        }
        int status = 0;
        if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
            ADD_FAILURE() << "the child run did not end normally";
            return 0;
        }
        return static_cast<std::int16_t>(static_cast<signed char>(WEXITSTATUS(status)));
    }
#endif
};

TEST_P(TroubleTest, EarlierFileSurvivesOrIsReplacedWhole)
{
    const std::string earlier = ContentFor("earlier");
    const std::string a = Make("a", ContentFor("a"));
    const std::string big = RandomBytes(3 * format::PieceSize, 8);
    std::string target = output;
    std::string outputPath = output;
    std::vector<std::string> list = {a};
    StoredFiles stored = {{a, ContentFor("a")}};
    std::set<std::string> names = {"self-image", "a", "archive"};
    std::uint64_t limit = 0;
    ByteCountingWindow window;
    switch (GetParam().trouble) {
    case Trouble::OutputListedAsInput:
        list = {output, a};
        stored = {{output, earlier}, {a, ContentFor("a")}};
        break;
    case Trouble::FullInsideABlock:
        list = {Make("big", big)};
        names.insert("big");
        limit = selfImage.size() + format::PieceSize + format::PieceSize / 2;
        break;
    case Trouble::FullRightAfterTheSelfImage:
        limit = selfImage.size();
        break;
    case Trouble::OutputIsASymlink:
        target = dir / "target";
#ifndef _WIN32
        ASSERT_EQ(symlink("target", output.c_str()), 0);
#endif
        names.insert("target");
        break;
    case Trouble::OutputIsADevice:
        outputPath = "/dev/null";
        break;
    case Trouble::StoppedAfterAPiece:
        list = {Make("big", big), a};
        names.insert("big");
        window.stopping = engine.get();
        break;
    }
    WriteFile(target, earlier);
    // From the inputs' stat before the run, which may replace one of them.
    const std::string expected = Expected(stored);

    const std::int16_t status =
        limit > 0 ? BuildUnderFileSizeLimit(list, limit)
                  : engine->BuildArchive(list, outputPath, failedFiles, Password, &window);

    EXPECT_EQ(status, GetParam().status);
    const bool replaced = status == 0 && outputPath == output;
    EXPECT_TRUE(ReadFile(target) == (replaced ? expected : earlier))
        << "the file at the output is neither the earlier one nor the whole archive";
    EXPECT_EQ(FolderNames(), names);
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_TRUE(failedFiles.empty());
    if (GetParam().trouble == Trouble::OutputIsASymlink) {
        EXPECT_TRUE(std::filesystem::is_symlink(output));
    }
    if (GetParam().trouble == Trouble::OutputIsADevice) {
        EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Writer, TroubleTest,
    ::testing::Values(TroubleCase{"OutputListedAsInput", Trouble::OutputListedAsInput, 0},
                      TroubleCase{"FullInsideABlock", Trouble::FullInsideABlock, -1},
                      TroubleCase{"FullRightAfterTheSelfImage",
                                  Trouble::FullRightAfterTheSelfImage, -1},
                      TroubleCase{"OutputIsASymlink", Trouble::OutputIsASymlink, 0},
                      TroubleCase{"OutputIsADevice", Trouble::OutputIsADevice, 0},
                      TroubleCase{"StoppedAfterAPiece", Trouble::StoppedAfterAPiece,
                                  ArchiveEngine::Stopped}),
    RowName());

// An output that is to be kept: the run writes only where nothing is, before and after
// it. Whatever is at the output path (or comes there while the archive is made) stays as
// it is, no message is shown and no temporary file is left.
enum class AtTheOutput { Nothing, AFile, ADanglingLink, AFileThatComesDuringTheRun };

struct KeptOutputCase {
    const char* name;
    AtTheOutput at;
    std::int16_t status;
};

// Puts a file at a path when the first listed file is done.
class FileAppearingWindow final : public ProgressWindow {
public:
    explicit FileAppearingWindow(std::string path) : path(std::move(path)) {}
    void SetProgressMaximum(int) override {}
    void StepProgress() override
    {
        if (++steps == 1)
            WriteFile(path, "came meanwhile");
    }

    std::string path;
    int steps = 0;
};

class KeptOutputTest : public ArchiveWriterTest,
                       public ::testing::WithParamInterface<KeptOutputCase> {
protected:
#ifdef _WIN32
    void SetUp() override
    {
        if (GetParam().at == AtTheOutput::ADanglingLink)
            GTEST_SKIP() << "POSIX only: symbolic links";
    }
#endif
};

TEST_P(KeptOutputTest, WritesOnlyWhereNothingIs)
{
    const std::vector<std::string> list = {Make("a", ContentFor("a")), Make("b", ContentFor("b"))};
    if (GetParam().at == AtTheOutput::AFile)
        WriteFile(output, "earlier file");
    if (GetParam().at == AtTheOutput::ADanglingLink)
        std::filesystem::create_symlink(dir / "nowhere", output);
    const std::set<std::string> before = FolderNames();
    FileAppearingWindow window(GetParam().at == AtTheOutput::AFileThatComesDuringTheRun
                                   ? output
                                   : dir / "unrelated");
    BuildOptions keep;
    keep.replaceExisting = false;

    EXPECT_EQ(engine->BuildArchive(list, output, failedFiles, Password, &window, keep),
              GetParam().status);

    EXPECT_TRUE(messages.messages.empty());
    EXPECT_TRUE(failedFiles.empty());
    switch (GetParam().at) {
    case AtTheOutput::Nothing:
        EXPECT_EQ(ReadFile(output),
                  Expected({{dir / "a", ContentFor("a")}, {dir / "b", ContentFor("b")}}));
        break;
    case AtTheOutput::AFile:
        EXPECT_EQ(ReadFile(output), "earlier file");
        EXPECT_EQ(FolderNames(), before);
        break;
    case AtTheOutput::ADanglingLink:
        EXPECT_TRUE(std::filesystem::is_symlink(output));
        EXPECT_FALSE(std::filesystem::exists(dir / "nowhere"));
        EXPECT_EQ(FolderNames(), before);
        break;
    case AtTheOutput::AFileThatComesDuringTheRun:
        EXPECT_EQ(ReadFile(output), "came meanwhile");
        EXPECT_EQ(FolderNames(), (std::set<std::string>{"a", "b", "self-image", "archive"}));
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Writer, KeptOutputTest,
    ::testing::Values(KeptOutputCase{"NothingThere", AtTheOutput::Nothing, 0},
                      KeptOutputCase{"AFileThere", AtTheOutput::AFile, ArchiveEngine::OutputExists},
                      KeptOutputCase{"ADanglingLinkThere", AtTheOutput::ADanglingLink,
                                     ArchiveEngine::OutputExists},
                      KeptOutputCase{"AFileComesDuringTheRun",
                                     AtTheOutput::AFileThatComesDuringTheRun,
                                     ArchiveEngine::OutputExists}),
    RowName());

}  // namespace

namespace {

// A file of several pieces gets its piece table, after the other records, where the
// index has room for it, and the table never moves the index out of the area: an index
// that fits only without it stays in the area without it; one in an index block takes
// it along. Its pieces are deflated without a dictionary, each inflatable apart, so the
// block is the one made by hand here. room: what the area leaves after the index without
// the table, as a share of the table's record (negative: the index does not fit).
struct TableRoomCase {
    const char* name;
    std::ptrdiff_t roomPastTable;
    bool inBlock;
    bool tableStored;
};

class PieceTableRoomTest : public ArchiveWriterTest,
                           public ::testing::WithParamInterface<TableRoomCase> {};

TEST_P(PieceTableRoomTest, TableGoesWhereTheIndexHasRoom)
{
    const TableRoomCase& row = GetParam();
    const std::string big = RandomBytes(2 * format::PieceSize + 100, 3);
    const hand::HandBlock bigBlock = hand::DeflateInPieces(big, false);
    const hand::Record table = hand::PieceTable(0, bigBlock.lengths);
    const std::size_t tableLength = 7 + table.payload.size();
    const std::string small = RandomBytes(100, 5);
    const std::string smallBlock = CompressLevel4(small);

    // The index without the table: markers, lines, NUL, the extension's head and tail,
    // the relative paths record and the attributes record (10 bytes per entry).
    const std::size_t target = row.inBlock ? AreaSize + 1 : AreaSize - tableLength - row.roomPastTable;
    const std::string bigLine = "big\t" + std::to_string(big.size()) + '|' +
                                std::to_string(bigBlock.bytes.size()) + '\n';
    const std::size_t fixed = std::string("*IDX*\n*EIDX*").size() + 1 + 10 + 4 + 7 + 7 + 4 +
                              bigLine.size() + 10;
    const auto nameOf = [](std::size_t i) {
        const std::string digits = std::to_string(i);
        return "f" + std::string(5 - digits.size(), '0') + digits;
    };
    const std::size_t smallCost = EntryLineFor(nameOf(0), small).size() + 10;
    const std::size_t count = (target - fixed) / smallCost;
    std::vector<std::string> list{Make("big", big)};
    for (std::size_t i = 0; i < count; ++i)
        list.push_back(Make(nameOf(i) + (i + 1 == count ? std::string((target - fixed) % smallCost, 'g') : ""),
                            small));
    std::string blocks = bigBlock.bytes;
    std::string lines = bigLine;
    for (std::size_t i = 1; i < list.size(); ++i) {
        blocks += smallBlock;
        lines += EntryLineFor(list[i], small);
    }
    std::vector<hand::Record> records{hand::RelativePaths(), hand::EntryAttributes(list)};
    if (row.tableStored)
        records.push_back(table);
    const std::string index = IndexText(lines) + '\0' + hand::Extension(records);

    ASSERT_EQ(Build(list), 0);

    const std::string archive = ReadFile(output);
    if (row.inBlock) {
        EXPECT_TRUE(HandDecode(archive).empty());
        EXPECT_EQ(archive.substr(0, selfImage.size() + blocks.size()), selfImage + blocks);
    } else {
        EXPECT_EQ(index.size(), AreaSize - row.roomPastTable - (row.tableStored ? 0 : tableLength));
        EXPECT_TRUE(archive == ExpectedWithIndex(blocks, index)) << "not the archive made by hand";
    }
    MessageRecorder readerMessages;
    ArchiveEngine reader(readerMessages, output);
    ASSERT_EQ(reader.ProbeIndex(), 0);
    const std::string into = dir / "out";
    std::filesystem::create_directory(into);
    const std::uint64_t before = EntriesInflatedInPieces();
    ProgressRecorder readerProgress;
    EXPECT_EQ(reader.ExtractArchive(into, Password, &readerProgress), 0);
    EXPECT_EQ(EntriesInflatedInPieces() - before, row.tableStored ? 1u : 0u);
    EXPECT_TRUE(ReadFile(into + "/big") == big);
    EXPECT_TRUE(readerMessages.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Writer, PieceTableRoomTest,
    ::testing::Values(TableRoomCase{"TableFillsTheArea", 0, false, true},
                      TableRoomCase{"TableOneByteTooLongIsLeftOut", -1, false, false},
                      TableRoomCase{"IndexBlockTakesTheTable", 0, true, true}),
    RowName());

}  // namespace
