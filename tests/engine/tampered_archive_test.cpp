// SPDX-License-Identifier: MIT
// Tampered archives assembled by hand, and what List and Extract (testing and writing)
// make of each: a front that is no program whose headers say where it ends carries no
// archive; a damaged index is refused alike by every run, whatever lies after the
// index text, and blocks that do not fill exactly what lies between the program's end
// and the index damage it too; an entry is good only when its block gives exactly its size
// and ends with its stream, else that entry alone is damaged and nothing is written for it.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/format/sealed_index_record.h"
#include "tests/support/extraction_fixture.h"
#include "tests/support/hand_extension.h"

namespace {

using namespace extraction;

const std::string Six = "hello\n";
const std::string Notes = TextLike(200);

std::string Text(const std::string& lines, const std::string& afterNul = std::string())
{
    return IndexText(lines) + (afterNul.empty() ? std::string() : '\0' + afterNul);
}

// An area sealed as the terminal seals it, whose sealed index is not one: no password
// opens it, and a build without encryption cannot try.
std::string SealedJunkArea()
{
    format::SealedIndexRecord record;
    record.scheme = 1;
    record.passes = 2;
    record.memoryBytes = std::uint64_t{19} << 20;
    for (std::size_t i = 0; i < format::SaltLength; ++i)
        record.salt[i] = static_cast<unsigned char>(i + 1);
    record.indexSize = 100;
    record.storedSize = 116;
    record.inArea = true;
    record.sealed = RandomBytes(116, 5);
    return Text("", format::EncodeExtension({format::Encode(record)}));
}

struct TamperedRow {
    const char* name;
    std::string front;
    std::string blocks;
    std::string indexText;
    ListStatus list;  // NoArchive: the probe finds none, and no run reads it
    ExtractStatus extract;
    // For a run that goes through: the outcome of each entry, in index order.
    std::vector<EntryOutcome> outcomes;
};

std::ostream& operator<<(std::ostream& out, const TamperedRow& row)
{
    return out << row.name;
}

std::vector<TamperedRow> Rows()
{
    const std::string six = CompressLevel4(Six);
    const std::string notes = CompressLevel4(Notes);
    const std::string twoLines = Line("six.txt", Sizes(Six, six)) + Line("notes.txt", Sizes(Notes, notes));
    const std::string extension = hand::Extension({hand::RelativePaths()});
    std::string flippedMagic = extension;
    flippedMagic[0] ^= 1;
    std::string zeroedThenJunk(200, '\0');
    zeroedThenJunk[150] = 'j';
    const std::vector<EntryOutcome> good{EntryOutcome::Extracted, EntryOutcome::Extracted};
    return {
        {"Untouched", SelfImage, six + notes, Text(twoLines), ListStatus::Listed,
         ExtractStatus::Done, good},
        {"UntouchedWithExtension", SelfImage, six + notes, Text(twoLines, extension),
         ListStatus::Listed, ExtractStatus::Done, good},
        {"ExtensionMagicFlipped", SelfImage, six + notes, Text(twoLines, flippedMagic),
         ListStatus::IndexDamaged, ExtractStatus::IndexDamaged, {}},
        {"JunkAfterTheExtension", SelfImage, six + notes, Text(twoLines, extension + "junk"),
         ListStatus::IndexDamaged, ExtractStatus::IndexDamaged, {}},
        {"JunkInTheFiller", SelfImage, six + notes, Text(twoLines, zeroedThenJunk),
         ListStatus::IndexDamaged, ExtractStatus::IndexDamaged, {}},
        {"EmptyBehindARealProgram", SelfImage, "", Text(""), ListStatus::Listed,
         ExtractStatus::NoEntries, {}},
        {"EntriesBehindARealProgram", SelfImage, six + notes, Text(twoLines, extension),
         ListStatus::Listed, ExtractStatus::Done, good},
        {"JunkBetweenTheProgramAndTheBlocks", SelfImage, "junk" + six + notes, Text(twoLines),
         ListStatus::IndexDamaged, ExtractStatus::IndexDamaged, {}},
        {"StoredSizeThatLies", SelfImage, six + notes,
         Text(Line("six.txt", "6|" + std::to_string(six.size() + 1)) +
              Line("notes.txt", Sizes(Notes, notes))),
         ListStatus::IndexDamaged, ExtractStatus::IndexDamaged, {}},
        {"BlocksBehindAnIndexWithoutEntries", SelfImage, six + notes, Text(""),
         ListStatus::IndexDamaged, ExtractStatus::IndexDamaged, {}},
        // A front that is no program whose headers say where it ends carries no archive.
        {"RandomBytesInFront", RandomBytes(SelfImage.size(), 25), six + notes, Text(twoLines),
         ListStatus::NoArchive, ExtractStatus::NotStarted, {}},
        {"TruncatedProgramHeader", SelfImage.substr(0, 40), six + notes, Text(twoLines),
         ListStatus::NoArchive, ExtractStatus::NotStarted, {}},
        // The program's end past where the first block starts (its section table cut short).
        {"ProgramEndPastTheFirstBlock", SelfImage.substr(0, SelfImage.size() - 10), six + notes,
         Text(twoLines), ListStatus::IndexDamaged, ExtractStatus::IndexDamaged, {}},
        {"SixBytesClaimedAs100", SelfImage, six + notes,
         Text(Line("six.txt", "100|" + std::to_string(six.size())) +
              Line("notes.txt", Sizes(Notes, notes))),
         ListStatus::Listed, ExtractStatus::Done, {EntryOutcome::Damaged, EntryOutcome::Extracted}},
        {"SealedIndexThatDoesNotOpen", SelfImage, "", SealedJunkArea(),
         ArchiveEngine::CanEncrypt() ? ListStatus::WrongPassword : ListStatus::NoEncryption,
         ArchiveEngine::CanEncrypt() ? ExtractStatus::WrongPassword : ExtractStatus::NoEncryption,
         {}},
        {"BytesAfterTheStreamEnd", SelfImage, six + "after" + notes,
         Text(Line("six.txt", "6|" + std::to_string(six.size() + 5)) +
              Line("notes.txt", Sizes(Notes, notes))),
         ListStatus::Listed, ExtractStatus::Done, {EntryOutcome::Damaged, EntryOutcome::Extracted}},
    };
}

class TamperedArchiveTest : public ExtractorTest, public ::testing::WithParamInterface<TamperedRow> {};

TEST_P(TamperedArchiveTest, EveryRunGivesTheSameAnswer)
{
    const TamperedRow& row = GetParam();
    WriteFile(archivePath, Image(row.blocks, row.indexText, row.front));
    engine = std::make_unique<ArchiveEngine>(recorder, archivePath);
    const bool carried = row.list != ListStatus::NoArchive;
    ASSERT_EQ(engine->ProbeIndex(), carried ? ArchiveEngine::Succeeded : ArchiveEngine::NoArchive);

    EXPECT_EQ(engine->List(Password).status, row.list);
    if (!carried)
        return;
    for (const bool writeFiles : {false, true}) {
        SCOPED_TRACE(writeFiles ? "-d" : "-t");
        ExtractOptions options;
        options.writeFiles = writeFiles;
        const ExtractResult result = engine->Extract(folder, Password, &progress, options);
        EXPECT_EQ(result.status, row.extract);
        std::vector<EntryOutcome> outcomes;
        for (const EntryResult& entry : result.entries)
            outcomes.push_back(entry.outcome);
        EXPECT_EQ(outcomes, row.outcomes);
    }
    // Only the entries that came out whole are there.
    Files expected;
    const std::vector<std::pair<std::string, std::string>> contents{{"six.txt", Six},
                                                                    {"notes.txt", Notes}};
    for (std::size_t i = 0; i < row.outcomes.size(); ++i)
        if (row.outcomes[i] == EntryOutcome::Extracted)
            expected[contents[i].first] = contents[i].second;
    EXPECT_EQ(Extracted(), expected);
    ExpectNoTemporaryFile();
}

INSTANTIATE_TEST_SUITE_P(Tampered, TamperedArchiveTest, ::testing::ValuesIn(Rows()),
                         [](const ::testing::TestParamInfo<TamperedRow>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
