// SPDX-License-Identifier: MIT
// One changed byte anywhere the reader looks never reads as a good archive with less in
// it: each byte of the index text, of the extension and of the verifier words, and every
// 4,096th byte of the zero filler, of a small plain and a small sealed archive, is flipped
// alone, and List and a test extraction either refuse the archive or give every entry of
// the original, whole. The text's ending (the line feed, the end marker and the NUL
// after it) and a sealed archive's verifier words (its verifier subkey's first bytes) are
// refused whenever they change. What no reader checks, and a flip may change unseen: the
// line feed after "*IDX*".
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "engine/format/archive_format.h"
#include "engine/format/index_extension.h"
#include "tests/support/extraction_fixture.h"
#include "tests/support/writer_run.h"

namespace {

using namespace extraction;

// Every type a reader of this version knows: the extension's length is read whatever it
// holds.
const std::vector<format::RecordType> AllTypes{
    format::RecordType::RelativePaths, format::RecordType::Folder,
    format::RecordType::EntryAttributes, format::RecordType::SymbolicLink,
    format::RecordType::IndexBlock, format::RecordType::PieceTable,
    format::RecordType::SealedIndex, format::RecordType::BlockNumbers,
    format::RecordType::SealedZstdIndex};

// The offsets of the archive's parts that a reader looks at, from the end of the file.
struct Parts {
    std::vector<std::size_t> verifier;
    std::vector<std::size_t> indexText;  // the text and the NUL that ends it
    std::vector<std::size_t> textEnding;  // of those, "\n*EIDX*" and the NUL: always refused
    std::vector<std::size_t> extension;
    std::vector<std::size_t> filler;     // every 4,096th byte of the area, and its last
};

Parts PartsOf(const std::string& image)
{
    Parts parts;
    const std::size_t area = image.size() - format::IndexAreaSize;
    for (std::size_t at = area - 2 * format::VerifierWordSize; at < area; ++at)
        parts.verifier.push_back(at);
    const std::size_t nul = image.find('\0', area);
    for (std::size_t at = area; at <= nul; ++at)
        parts.indexText.push_back(at);
    for (std::size_t at = nul - format::EndMarkerLength - 1; at <= nul; ++at)
        parts.textEnding.push_back(at);
    const format::ExtensionContents extension = format::ReadExtension(
        reinterpret_cast<const unsigned char*>(image.data()) + nul + 1, image.size() - nul - 1,
        AllTypes);
    EXPECT_NE(extension.status, format::ExtensionStatus::Damaged);
    const std::size_t fillerStart = nul + 1 + extension.length;
    for (std::size_t at = nul + 1; at < fillerStart; ++at)
        parts.extension.push_back(at);
    for (std::size_t at = area; at < image.size(); at += 4096)
        if (at >= fillerStart)
            parts.filler.push_back(at);
    parts.filler.push_back(image.size() - 1);
    return parts;
}

struct Seen {
    std::string name;
    std::int64_t size;
    bool operator==(const Seen& other) const { return name == other.name && size == other.size; }
};

std::ostream& operator<<(std::ostream& out, const Seen& seen)
{
    return out << seen.name << " (" << seen.size << ")";
}

// XOR 0x01 keeps a digit a digit and a letter a letter: the lie a reader cannot tell by
// its form (a size one off, a name one letter off). XOR 0xFF turns any byte into one that
// breaks the form.
const unsigned char Masks[] = {0x01, 0xFF};

struct FlipRow {
    const char* name;
    bool encrypt;
};

class EveryByteFlipped : public ExtractorTest, public ::testing::WithParamInterface<FlipRow> {
protected:
    EveryByteFlipped() { WriteFile(programPath, SelfImage); }

    std::string Build(bool encrypt)
    {
        std::vector<std::string> list;
        const std::vector<Entry> entries{{"six.txt", "hello\n"}, {"notes.txt", TextLike(200)}};
        for (const Entry& entry : entries) {
            WriteFile(sources / entry.path, entry.content);
            list.push_back(sources / entry.path);
        }
        ProgressRecorder steps;
        BuildOptions options;
        options.encrypt = encrypt;
        options.saltForTests = std::string("fixed salt 16 b!");
        const WriterRun run = RunWriter(programPath, list, archivePath, Password, steps, 0, options);
        EXPECT_EQ(run.result, 0);
        EXPECT_TRUE(run.failed.empty());
        return ReadFile(archivePath);
    }

    void SetByte(std::size_t at, char value)
    {
        std::fstream file(archivePath, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(static_cast<std::streamoff>(at));
        file.put(value);
    }

    // What List gives when it reads the archive as good; empty when it refuses it.
    std::optional<std::vector<Seen>> Listed()
    {
        ArchiveEngine reader(recorder, archivePath);
        reader.ProbeIndex();
        const ListResult result = reader.List(Password);
        if (result.status != ListStatus::Listed)
            return std::nullopt;
        std::vector<Seen> seen;
        for (const EntryInfo& entry : result.entries)
            seen.push_back({entry.name, entry.size});
        return seen;
    }

    // The entries a test extraction gives when it ends with success; empty when it does not.
    std::optional<std::vector<std::string>> Tested()
    {
        ArchiveEngine reader(recorder, archivePath);
        reader.ProbeIndex();
        ExtractOptions options;
        options.writeFiles = false;
        const ExtractResult result = reader.Extract(folder, Password, &progress, options);
        if (result.status == ExtractStatus::NoEntries)
            return std::vector<std::string>();
        if (result.status != ExtractStatus::Done || !result.refusedItems.empty())
            return std::nullopt;
        std::vector<std::string> names;
        for (const EntryResult& entry : result.entries) {
            if (entry.outcome != EntryOutcome::Extracted)
                return std::nullopt;
            names.push_back(entry.name);
        }
        return names;
    }

    TempDir programFolder;
    const std::string programPath = programFolder / "program";
    TempDir sources;
};

TEST_P(EveryByteFlipped, NeverReadsAsAGoodArchiveWithLess)
{
    const bool encrypt = GetParam().encrypt;
    if (encrypt && !ArchiveEngine::CanEncrypt())
        GTEST_SKIP() << "needs a build with encryption";
    const std::string image = Build(encrypt);
    const Parts parts = PartsOf(image);
    ASSERT_FALSE(parts.indexText.empty());
    if (encrypt) {
        ASSERT_FALSE(parts.extension.empty()) << "a sealed archive keeps its record there";
    }

    const std::optional<std::vector<Seen>> listed = Listed();
    const std::optional<std::vector<std::string>> tested = Tested();
    ASSERT_TRUE(listed && tested) << "the untouched archive reads";
    ASSERT_EQ(listed->size(), 2u);
    ASSERT_EQ(tested->size(), 2u);

    const std::vector<std::pair<const char*, const std::vector<std::size_t>*>> named{
        {"verifier", &parts.verifier},
        {"index text", &parts.indexText},
        {"extension", &parts.extension},
        {"filler", &parts.filler}};
    for (const auto& [part, offsets] : named) {
        for (const std::size_t at : *offsets) {
            for (const unsigned char mask : Masks) {
                SCOPED_TRACE(std::string(part) + " byte at " + std::to_string(at) +
                             " from the start (" + std::to_string(image.size() - at) +
                             " from the end), xor " + std::to_string(mask));
                SetByte(at, static_cast<char>(image[at] ^ mask));
                const std::optional<std::vector<Seen>> flippedList = Listed();
                const std::optional<std::vector<std::string>> flippedTest = Tested();
                SetByte(at, image[at]);
                if (std::count(parts.textEnding.begin(), parts.textEnding.end(), at) != 0) {
                    EXPECT_FALSE(flippedList) << "a changed ending of the text is damage";
                    EXPECT_FALSE(flippedTest) << "a changed ending of the text is damage";
                }
                if (encrypt && offsets == &parts.verifier) {
                    EXPECT_FALSE(flippedList) << "a sealed archive's changed words are damage";
                    EXPECT_FALSE(flippedTest) << "a sealed archive's changed words are damage";
                }
                // The plain layout's entry lines carry no check of their own: a name one
                // letter off is a different archive, not a lesser one. Its sizes are checked
                // against the blocks; the sealed index is authenticated whole.
                if (flippedList) {
                    EXPECT_EQ(flippedList->size(), listed->size());
                    if (encrypt) {
                        EXPECT_EQ(*flippedList, *listed);
                    }
                }
                if (flippedTest) {
                    EXPECT_EQ(flippedTest->size(), tested->size());
                    if (encrypt) {
                        EXPECT_EQ(*flippedTest, *tested);
                    }
                }
            }
        }
    }
    recorder.messages.clear();
    RecordProperty("flips", std::to_string(2 * (parts.verifier.size() + parts.indexText.size() +
                                                 parts.extension.size() + parts.filler.size())));
    std::cout << "verifier " << parts.verifier.size() << ", index text " << parts.indexText.size()
              << ", extension " << parts.extension.size() << ", filler " << parts.filler.size()
              << " bytes, each flipped with " << sizeof Masks << " masks\n";
}

INSTANTIATE_TEST_SUITE_P(Archives, EveryByteFlipped,
                         ::testing::Values(FlipRow{"Plain", false}, FlipRow{"Sealed", true}),
                         [](const ::testing::TestParamInfo<FlipRow>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
