// SPDX-License-Identifier: MIT
#pragma once

// A fixture for extraction tests: an archive file assembled by hand (or by the writer),
// a probed engine over it, and the folder extracted into. The working folder holds only
// the archive and that folder, so anything written outside it shows.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/archive_engine.h"
#include "tests/support/archive_image.h"
#include "tests/support/message_recorder.h"
#include "tests/support/progress_recorder.h"
#include "tests/support/random_bytes.h"
#include "tests/support/small_program.h"
#include "tests/support/temp_dir.h"

namespace extraction {

namespace fs = std::filesystem;
const std::string Password = "correct horse battery";
// The program in front of the archive data: small, and one whose end its headers tell.
const std::string SelfImage = SmallProgram();

const RecordedMessage NoFiles{"No files found in archive.", MessageKind::Information};
const RecordedMessage WrongPassword{"Incorrect password supplied.", MessageKind::Error};

inline RecordedMessage CannotExtract(const std::string& name)
{
    return {name + " -- cannot be extracted. Continuing with other files.", MessageKind::Error};
}

struct Entry {
    std::string path;
    std::string content;
};

// A folder or link record a run did not make: its name, whether a link, and why.
using Refused = std::tuple<std::string, bool, ItemRefusal>;

inline std::vector<Refused> RefusedOf(const ExtractResult& result)
{
    std::vector<Refused> refused;
    for (const RefusedItem& item : result.refusedItems)
        refused.emplace_back(item.name, item.isLink, item.reason);
    return refused;
}

inline std::string Line(const std::string& path, const std::string& sizeField)
{
    return path + "\t" + sizeField + "\n";
}

inline std::string Sizes(const std::string& content, const std::string& block)
{
    return std::to_string(content.size()) + "|" + std::to_string(block.size());
}

// Blocks and entry lines of well-formed entries, in order.
struct Assembled {
    std::string blocks;
    std::string lines;
};

inline Assembled Assemble(const std::vector<Entry>& entries)
{
    Assembled assembled;
    for (const Entry& entry : entries) {
        const std::string block = CompressLevel4(entry.content);
        assembled.blocks += block;
        assembled.lines += Line(entry.path, Sizes(entry.content, block));
    }
    return assembled;
}

inline std::string TextLike(int lines)
{
    std::string text;
    for (int i = 0; i < lines; ++i)
        text += "line " + std::to_string(i) + " of a text that compresses well\n";
    return text;
}

using Files = std::map<std::string, std::string>;

// Every entry directly inside folder, by name, with its content ("<dir>" for folders).
inline Files FolderContent(const fs::path& folder)
{
    Files content;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().u8string();
        content[name] = entry.is_directory() ? "<dir>" : ReadFile(entry.path().u8string());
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

    std::int16_t Extract(const ExtractOptions& options, std::vector<EntryReport>& reports,
                         const std::string& password = Password)
    {
        return engine->ExtractArchive(folder, password, &progress, options, reports);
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

    // No temporary file is left in the folder (a named one would be hidden).
    void ExpectNoTemporaryFile() const
    {
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
            EXPECT_NE(entry.path().filename().string().rfind(".quillpack-", 0), 0u)
                << entry.path();
    }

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

}  // namespace extraction

// Outcomes compared and printed by name in test failures.
inline std::ostream& operator<<(std::ostream& out, EntryOutcome outcome)
{
    static const char* const names[] = {"Extracted", "Damaged", "Skipped", "NotWritten",
                                        "NameTaken", "NameCollides", "UnderLink", "UnderFile",
                                        "NameNotHeld", "NotAsked"};
    return out << names[static_cast<int>(outcome)];
}

inline bool operator==(const EntryReport& a, const EntryReport& b)
{
    return a.name == b.name && a.outcome == b.outcome;
}

inline std::ostream& operator<<(std::ostream& out, const EntryReport& report)
{
    return out << report.name << ": " << report.outcome;
}
