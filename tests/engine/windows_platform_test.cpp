// SPDX-License-Identifier: MIT
// What Windows asks of the engine beyond POSIX: the names it cannot hold and the case it
// does not tell apart, paths past MAX_PATH, sizes past 4 GiB, bytes that stay bytes, and
// a file replaced while it is being read, folders held by a handle and what is placed
// in them. Built and run on Windows only.
#include <gtest/gtest.h>
#include <process.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/format/archive_format.h"
#include "engine/platform/file_status.h"
#include "engine/platform/folder_walk.h"
#include "engine/platform/held_folder.h"
#include "engine/platform/input_file.h"
#include "engine/platform/module_path.h"
#include "engine/platform/replacement_file.h"
#include "tests/support/extraction_fixture.h"

namespace {

using namespace extraction;

// Longer than MAX_PATH (260) once inside the temporary folder.
constexpr std::size_t LongPathLength = 270;

// A folder below base whose path is at least LongPathLength characters long, made of
// parts short enough for any file system.
fs::path LongFolderIn(const fs::path& base)
{
    fs::path folder = base;
    for (int part = 0; folder.native().size() < LongPathLength; ++part)
        folder /= "long-path-part-" + std::to_string(part);
    fs::create_directories(folder);
    return folder;
}

// A stored name, and whether Windows can hold it.
struct NameCase {
    const char* row;
    std::string name;
    bool extracted;
};

void PrintTo(const NameCase& name, std::ostream* out)
{
    *out << name.row;
}

class WindowsNameTest : public ExtractorTest, public ::testing::WithParamInterface<NameCase> {};

// A name Windows cannot hold is refused with the per-entry message and not written (a
// device name would reach the device); the entry before it is extracted all the same.
TEST_P(WindowsNameTest, NameWindowsCannotHoldIsNamedAndNotWritten)
{
    const NameCase& name = GetParam();
    Open(Image({{name.name, "the entry's bytes"}, {"before.txt", "first"}}));

    EXPECT_EQ(Extract(), 0);

    Files expected{{"before.txt", "first"}};
    if (name.extracted)
        expected[name.name] = "the entry's bytes";
    EXPECT_EQ(Extracted(), expected);
    EXPECT_EQ(recorder.messages, name.extracted ? std::vector<RecordedMessage>{}
                                                : std::vector<RecordedMessage>{CannotExtract(name.name)});
    ExpectNoTemporaryFile();
    ExpectNothingOutsideFolder();
}

INSTANTIATE_TEST_SUITE_P(
    Windows, WindowsNameTest,
    ::testing::Values(NameCase{"Con", "CON", false},
                      NameCase{"ConLowerCase", "con", false},
                      NameCase{"ConWithExtension", "CON.txt", false},
                      NameCase{"NulWithTwoExtensions", "nul.tar.gz", false},
                      NameCase{"PrnWithSpaceBeforeTheDot", "PRN .txt", false},
                      NameCase{"Aux", "Aux", false},
                      NameCase{"Com1", "COM1", false},
                      NameCase{"Com9WithExtension", "com9.log", false},
                      NameCase{"Lpt1", "LPT1", false},
                      NameCase{"Lpt9WithExtension", "lpt9.txt", false},
                      NameCase{"Com0", "COM0", false},
                      NameCase{"LptSuperscriptOne", "LPT\xC2\xB9.txt", false},
                      NameCase{"ConsoleInput", "CONIN$", false},
                      NameCase{"ConsoleOutput", "conout$.log", false},
                      NameCase{"TrailingDot", "notes.", false},
                      NameCase{"TrailingSpace", "notes ", false},
                      NameCase{"LessThan", "a<b", false},
                      NameCase{"GreaterThan", "a>b", false},
                      NameCase{"Colon", "a:b", false},
                      NameCase{"DoubleQuote", "a\"b", false},
                      NameCase{"Bar", "a|b", false},
                      NameCase{"QuestionMark", "a?b", false},
                      NameCase{"Asterisk", "a*b", false},
                      NameCase{"Backslash", "a\\b", false},
                      NameCase{"ControlCharacter", "bell\x07", false},
                      NameCase{"InvalidUtf8", "bad\xFF", false},
                      NameCase{"CutUtf8Sequence", "cut\xC3", false},
                      NameCase{"DeviceNameInsideALongerName", "CONSOLE", true},
                      NameCase{"DeviceNameAfterTheDot", "file.con", true},
                      NameCase{"DeviceNameWithASuffix", "con_x.txt", true},
                      NameCase{"Com10", "COM10", true},
                      NameCase{"Utf8Name", "caf\xC3\xA9 \xE2\x82\xAC.txt", true},
                      NameCase{"LeadingDot", ".hidden", true}),
    [](const ::testing::TestParamInfo<NameCase>& info) { return std::string(info.param.row); });

// Names that differ only in case are one name on Windows: the first of the index is left,
// the others are named, as for entries of the very same name.
TEST_F(ExtractorTest, NamesThatDifferOnlyInCaseLeaveTheFirstOfTheIndex)
{
    Open(Image({{"Readme.txt", "first"},
                {"README.TXT", "second"},
                {"caf\xC3\xA9.txt", "first of two"},
                {"readme.txt", "third"},
                {"CAF\xC3\x89.TXT", "second of two"}}));

    EXPECT_EQ(Extract(), 0);

    EXPECT_EQ(Extracted(), (Files{{"Readme.txt", "first"}, {"caf\xC3\xA9.txt", "first of two"}}));
    EXPECT_EQ(recorder.messages,
              (std::vector<RecordedMessage>{CannotExtract("CAF\xC3\x89.TXT"),
                                            CannotExtract("readme.txt"),
                                            CannotExtract("README.TXT")}));
    ExpectNoTemporaryFile();
}

// The program's own path comes back whole from a folder past MAX_PATH, where a buffer of
// MAX_PATH characters would cut it. Disabled: Wine (8) cannot start a program at such a
// path (it looks the program up in a buffer of MAX_PATH characters), so the row runs on
// Windows only, with --gtest_also_run_disabled_tests.
TEST(WindowsLongPath, DISABLED_RunningProgramFindsItsWholePath)
{
    TempDir dir;
    const fs::path probe = fs::u8path(RunningExecutablePath()).parent_path() / "module_path_probe.exe";
    ASSERT_TRUE(fs::is_regular_file(probe)) << probe;
    const fs::path copy = LongFolderIn(dir.Path()) / "probe.exe";
    fs::copy_file(probe, copy);
    const std::string reported = dir / "reported";

    // Started straight, not through cmd.exe, which cannot start a program at such a path.
    const std::wstring argument = L"\"" + fs::u8path(reported).wstring() + L"\"";
    ASSERT_EQ(_wspawnl(_P_WAIT, copy.c_str(), copy.c_str(), argument.c_str(), nullptr), 0) << copy;

    const std::string path = ReadFile(reported);
    EXPECT_GE(path.size(), LongPathLength);
    EXPECT_EQ(fs::u8path(path), copy);
}

// Files are read, written, put in place and extracted at paths past MAX_PATH.
TEST_F(ExtractorTest, ArchiveRoundTripsThroughPathsPastMaxPath)
{
    // '/' between the parts, as the engine takes the paths it is given.
    const fs::path longFolder = LongFolderIn(work.Path());
    const std::string program = (longFolder / "program.exe").generic_u8string();
    const std::string listed = (longFolder / "listed file.txt").generic_u8string();
    const std::string archive = (longFolder / "archive.exe").generic_u8string();
    const fs::path target = LongFolderIn(scratch.Path());
    WriteFile(program, SelfImage);
    WriteFile(listed, TextLike(50));
    ASSERT_GE(archive.size(), LongPathLength);

    ArchiveEngine writer(recorder, program);
    std::vector<std::string> failed;
    ASSERT_EQ(writer.BuildArchive({listed}, archive, failed, Password, &progress), 0);
    ArchiveEngine reader(recorder, archive);
    ASSERT_EQ(reader.ProbeIndex(), 0);
    EXPECT_EQ(reader.ExtractArchive(target.u8string(), Password, &progress), 0);

    EXPECT_TRUE(failed.empty());
    EXPECT_EQ(recorder.messages, std::vector<RecordedMessage>{});
    EXPECT_EQ(ReadFile((target / "listed file.txt").u8string()), TextLike(50));
}

// Sizes past 4 GiB pass neither through 32 bits nor through zlib's 32-bit uLong.
TEST(WindowsSizes, SparseFileOfThreeGibibytesHasItsWholeSize)
{
    TempDir dir;
    const std::uint64_t size = std::uint64_t{3} << 30;
    const std::string path = dir / "sparse";
    WriteFile(path, "");
    fs::resize_file(fs::u8path(path), size);

    InputFile file;
    ASSERT_EQ(file.Open(path), InputFile::OpenResult::Opened);
    EXPECT_EQ(file.Size(), static_cast<std::int64_t>(size));
    EXPECT_EQ(platform::RegularFileSize(path), size);
    char last[16] = {1};
    EXPECT_TRUE(file.ReadAt(static_cast<std::int64_t>(size - sizeof last), last, sizeof last));
    EXPECT_EQ(std::string(last, sizeof last), std::string(sizeof last, '\0'));
    EXPECT_FALSE(file.ReadAt(static_cast<std::int64_t>(size), last, 1));
}

// Line ends and the old end-of-file byte are bytes like any other: nothing is translated.
TEST_F(ExtractorTest, BytesOfTextModeSurviveTheRoundTrip)
{
    const std::string bytes = std::string("a\r\nb\nc\rd\x1a" "e\n\r\n\x1a\r\r\n") + '\0' + "\x1a";
    const std::string program = scratch / "program.exe";
    const std::string listed = scratch / "text.txt";
    const std::string programBytes = SmallProgram("\r\n\x1a");
    WriteFile(program, programBytes);
    WriteFile(listed, bytes);

    ArchiveEngine writer(recorder, program);
    std::vector<std::string> failed;
    ASSERT_EQ(writer.BuildArchive({listed}, archivePath, failed, Password, &progress), 0);
    engine = std::make_unique<ArchiveEngine>(recorder, archivePath);
    ASSERT_EQ(engine->ProbeIndex(), 0);
    EXPECT_EQ(Extract(), 0);

    EXPECT_EQ(ReadFile(archivePath).compare(0, programBytes.size(), programBytes), 0);
    EXPECT_EQ(Extracted(), (Files{{"text.txt", bytes}}));
    EXPECT_TRUE(recorder.messages.empty());
}

// A reader never keeps a file from being replaced, and goes on reading the old bytes.
TEST(WindowsSharing, FileIsReplacedWhileAReaderHoldsItOpen)
{
    TempDir dir;
    const std::string path = dir / "file";
    WriteFile(path, "old bytes");
    InputFile reader;
    ASSERT_EQ(reader.Open(path), InputFile::OpenResult::Opened);

    ReplacementFile replacement;
    ASSERT_TRUE(replacement.Create(path, 0644));
    ASSERT_TRUE(replacement.Write("new bytes, longer", 17));
    EXPECT_EQ(replacement.Commit(ReplacementFile::Existing::Replace),
              ReplacementFile::CommitResult::Committed);

    char read[9];
    EXPECT_TRUE(reader.ReadAt(0, read, sizeof read));
    EXPECT_EQ(std::string(read, sizeof read), "old bytes");
    EXPECT_EQ(ReadFile(path), "new bytes, longer");
}

// The null device is written into, never replaced; a folder is no input and no output.
TEST_F(ExtractorTest, NullDeviceTakesTheArchiveAndAFolderIsNone)
{
    const std::string program = scratch / "program.exe";
    const std::string listed = scratch / "listed.txt";
    WriteFile(program, SelfImage);
    WriteFile(listed, "listed");
    ArchiveEngine writer(recorder, program);
    std::vector<std::string> failed;
    InputFile folderInput;

    EXPECT_EQ(writer.BuildArchive({listed}, "NUL", failed, Password, &progress), 0);
    EXPECT_EQ(folderInput.Open(folder), InputFile::OpenResult::NotRegular);
    EXPECT_EQ(platform::RegularFileSize(folder), std::nullopt);
    EXPECT_EQ(platform::RegularFileSize("NUL"), std::nullopt);
    EXPECT_NE(writer.BuildArchive({listed}, folder, failed, Password, &progress), 0);

    EXPECT_TRUE(failed.empty());
    EXPECT_TRUE(fs::is_directory(fs::u8path(folder)));
}

// What is at a child's name, and what opening or making a folder there gives.
enum class Present { Nothing, Folder, File };
enum class Call { Open, Make };

struct ChildCase {
    const char* row;
    std::string name;
    Present present;
    Call call;
    HeldFolder::OpenResult expected;
};

void PrintTo(const ChildCase& child, std::ostream* out)
{
    *out << child.row;
}

class WindowsHeldChildTest : public ::testing::TestWithParam<ChildCase> {};

// A child is reached through the held folder's handle: a folder is opened or made (and
// then held), a file where a folder is needed is refused, and a name of more than one
// part or one Windows cannot hold is refused without anything being made.
TEST_P(WindowsHeldChildTest, ChildIsOpenedOrMadeOrRefused)
{
    const ChildCase& child = GetParam();
    TempDir dir;
    const fs::path at = dir.Path() / fs::u8path(child.name);
    if (child.present == Present::Folder)
        fs::create_directory(at);
    if (child.present == Present::File)
        WriteFile(at.u8string(), "a file");
    HeldFolder held;
    ASSERT_EQ(HeldFolder::OpenChosen(dir.Path().u8string(), held), HeldFolder::OpenResult::Opened);

    HeldFolder opened;
    const HeldFolder::OpenResult result =
        child.call == Call::Open ? held.OpenChild(child.name, opened) : held.MakeChild(child.name, 0755, opened);

    EXPECT_EQ(result, child.expected);
    const bool holds = result == HeldFolder::OpenResult::Opened || result == HeldFolder::OpenResult::Made;
    EXPECT_EQ(opened.IsOpen(), holds);
    if (holds) {
        EXPECT_EQ(opened.Identity(), held.IdentityAt(child.name));
    }
    std::vector<std::string> left;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir.Path()))
        left.push_back(entry.path().filename().u8string());
    EXPECT_EQ(left, child.present == Present::Nothing && !holds ? std::vector<std::string>{}
                                                                 : std::vector<std::string>{child.name});
}

INSTANTIATE_TEST_SUITE_P(
    Windows, WindowsHeldChildTest,
    ::testing::Values(
        ChildCase{"MissingFolderIsMade", "made", Present::Nothing, Call::Make, HeldFolder::OpenResult::Made},
        ChildCase{"FolderThereIsOpenedNotMade", "there", Present::Folder, Call::Make, HeldFolder::OpenResult::Opened},
        ChildCase{"FolderIsOpened", "caf\xC3\xA9", Present::Folder, Call::Open, HeldFolder::OpenResult::Opened},
        ChildCase{"NothingToOpen", "absent", Present::Nothing, Call::Open, HeldFolder::OpenResult::Missing},
        ChildCase{"FileWhereAFolderIsMade", "file", Present::File, Call::Make, HeldFolder::OpenResult::NotFolder},
        ChildCase{"FileWhereAFolderIsOpened", "file", Present::File, Call::Open, HeldFolder::OpenResult::NotFolder},
        ChildCase{"DeviceNameRefused", "CON", Present::Nothing, Call::Make, HeldFolder::OpenResult::Failed},
        ChildCase{"ParentRefused", "..", Present::Nothing, Call::Open, HeldFolder::OpenResult::Failed},
        ChildCase{"TwoPartsRefused", "a\\b", Present::Nothing, Call::Make, HeldFolder::OpenResult::Failed},
        ChildCase{"SlashRefused", "a/b", Present::Nothing, Call::Make, HeldFolder::OpenResult::Failed}),
    [](const ::testing::TestParamInfo<ChildCase>& info) { return std::string(info.param.row); });

// A file is placed in a made child folder through the held handles, with a time before
// 1970; keeping leaves it, replacing takes its place, and no hidden file stays behind.
// The folder's own time before 1970 reads back too.
TEST(WindowsHeldFolder, FilePlacedInAHeldChildKeepsItsTimeBefore1970)
{
    TempDir dir;
    constexpr std::int64_t Before1970 = -315619201;  // 31 December 1959, 23:59:59
    constexpr std::int64_t FolderTime = -1;
    HeldFolder held;
    HeldFolder child;
    ASSERT_EQ(HeldFolder::OpenChosen(dir.Path().u8string(), held), HeldFolder::OpenResult::Opened);
    ASSERT_EQ(held.MakeChild("inner", 0755, child), HeldFolder::OpenResult::Made);
    const std::string placed = (dir.Path() / "inner" / "placed.txt").u8string();

    ReplacementFile first;
    ASSERT_TRUE(first.Create(child, "placed.txt", 0644));
    ASSERT_TRUE(first.Write("first", 5));
    ASSERT_TRUE(first.SetTime(Before1970));
    EXPECT_EQ(first.Commit(ReplacementFile::Existing::Keep), ReplacementFile::CommitResult::Committed);
    ReplacementFile kept;
    ASSERT_TRUE(kept.Create(child, "placed.txt", 0644));
    ASSERT_TRUE(kept.Write("second", 6));
    EXPECT_EQ(kept.Commit(ReplacementFile::Existing::Keep), ReplacementFile::CommitResult::Exists);
    const std::optional<platform::ItemStatus> status = platform::StatusAt(placed);
    const std::string keptBytes = ReadFile(placed);
    ReplacementFile replacing;
    ASSERT_TRUE(replacing.Create(child, "placed.txt", 0644));
    ASSERT_TRUE(replacing.Write("third", 5));
    EXPECT_EQ(replacing.Commit(ReplacementFile::Existing::Replace), ReplacementFile::CommitResult::Committed);
    EXPECT_TRUE(child.SetModificationTime(FolderTime));

    EXPECT_EQ(keptBytes, "first");
    ASSERT_TRUE(status);
    EXPECT_EQ(status->kind, platform::ItemKind::File);
    EXPECT_EQ(status->modified, Before1970);
    EXPECT_EQ(ReadFile(placed), "third");
    const std::optional<std::vector<platform::FolderItem>> items = platform::ItemsOf(child);
    ASSERT_TRUE(items);
    ASSERT_EQ(items->size(), 1u);
    EXPECT_EQ(items->front().name, "placed.txt");
    EXPECT_EQ(platform::StatusAt((dir.Path() / "inner").u8string())->modified, FolderTime);
}

// Children are opened and made relative to the held folder's handle, never by the path
// it had: a folder moved away while held, with another put at its old name, gets them
// where it has gone, and nothing lands in the folder at the old name. (Wine makes them
// where the folder has gone but then fails to read what it made, so there they may be
// refused after the making.)
TEST(WindowsHeldFolder, ChildrenNeverGoWhereTheHeldFolderWas)
{
    TempDir dir;
    HeldFolder root;
    HeldFolder held;
    ASSERT_EQ(HeldFolder::OpenChosen(dir.Path().u8string(), root), HeldFolder::OpenResult::Opened);
    ASSERT_EQ(root.MakeChild("held", 0755, held), HeldFolder::OpenResult::Made);
    std::filesystem::rename(dir.Path() / "held", dir.Path() / "moved");
    std::filesystem::create_directory(dir.Path() / "held");

    HeldFolder made;
    const bool folderMade = held.MakeChild("made", 0755, made) == HeldFolder::OpenResult::Made;
    ReplacementFile file;
    const bool fileMade = file.Create(held, "file.txt", 0644) && file.Write("bytes", 5) &&
                          file.Commit(ReplacementFile::Existing::Keep) ==
                              ReplacementFile::CommitResult::Committed;

    EXPECT_TRUE(std::filesystem::is_empty(dir.Path() / "held"));
    EXPECT_TRUE(!folderMade || std::filesystem::is_directory(dir.Path() / "moved" / "made"));
    EXPECT_TRUE(!fileMade || std::filesystem::exists(dir.Path() / "moved" / "file.txt"));
}

// A held folder's items come in byte order of their UTF-8 names (upper case before lower,
// the accented letter last), with sizes, the bits Windows stands for, and each file's
// identity as an opened file and the held folder report it.
TEST(WindowsFolderWalk, ItemsComeInByteOrderWithTheirIdentities)
{
    TempDir dir;
    const std::vector<std::string> files = {"b", "\xC3\xA9t\xC3\xA9", "B2", "a", "_", "Z"};
    for (const std::string& name : files)
        WriteFile((dir.Path() / fs::u8path(name)).u8string(), name);
    fs::create_directory(dir.Path() / "sub");
    HeldFolder held;
    ASSERT_EQ(HeldFolder::OpenChosen(dir.Path().u8string(), held), HeldFolder::OpenResult::Opened);

    const std::optional<std::vector<platform::FolderItem>> items = platform::ItemsOf(held);

    ASSERT_TRUE(items);
    std::vector<std::string> names;
    for (const platform::FolderItem& item : *items) {
        names.push_back(item.name);
        const bool folder = item.name == "sub";
        EXPECT_EQ(item.status.kind, folder ? platform::ItemKind::Folder : platform::ItemKind::File) << item.name;
        EXPECT_EQ(item.status.bits, folder ? 0777u : 0666u) << item.name;
        EXPECT_EQ(held.IdentityAt(item.name), item.status.identity) << item.name;
        if (folder)
            continue;
        EXPECT_EQ(item.status.size, item.name.size()) << item.name;
        InputFile input;
        ASSERT_EQ(input.Open(held, item.name), InputFile::OpenResult::Opened) << item.name;
        EXPECT_EQ(input.Identity(), item.status.identity) << item.name;
    }
    EXPECT_EQ(names, (std::vector<std::string>{"B2", "Z", "_", "a", "b", "sub", "\xC3\xA9t\xC3\xA9"}));
    EXPECT_NE((*items)[0].status.identity, (*items)[1].status.identity);
}

}  // namespace
