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

#include "engine/format/archive_index.h"
#include "engine/format/padded_length.h"
#include "engine/format/sealed_index_record.h"
#include "tests/support/extraction_fixture.h"
#include "tests/support/hand_extension.h"
#include "tests/support/hand_sealing.h"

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

// An index without entries, made long enough by a record no reader needs that its
// deflated stream has padding to change and its size is no Padmé value of its own.
struct PaddedIndex {
    std::string opened;
    std::string stream;  // deflated
    std::string padded;  // the stream and its zero bytes, as the writer seals it
};

PaddedIndex IndexWithRoomToChange()
{
    for (std::size_t filler = 300;; ++filler) {
        PaddedIndex made;
        made.opened = format::IndexBytes(std::string(),
                                         {format::Record{999, false, RandomBytes(filler, 3)}});
        made.stream = CompressLevel4(made.opened);
        made.padded = made.stream;
        made.padded.resize(static_cast<std::size_t>(format::Padme(made.stream.size())), '\0');
        if (made.padded.size() >= made.stream.size() + 2 &&
            format::Padme(made.opened.size()) != made.opened.size())
            return made;
    }
}

// A sealed index of scheme, opened size field indexSize and plaintext, sealed with the
// fixture's password: the bytes before the verifier words (the sealed index, when it is
// not in the area) and the index text holding its record.
struct SealedParts {
    std::string blocks;
    std::string indexText;
    std::string words;  // the verifier words such an archive carries
};

SealedParts Sealed(std::uint8_t scheme, std::uint64_t indexSize, const std::string& plaintext,
                   bool inArea = true)
{
    hand::SealedIndexFields fields;
    fields.scheme = scheme;
    fields.indexSize = indexSize;
    fields.inArea = inArea;
    SealedParts parts;
    const format::SealedIndexRecord record = hand::SealIndex(Password, fields, plaintext, parts.blocks, &parts.words);
    parts.indexText = Text("", format::EncodeExtension({format::Encode(record)}));
    return parts;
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
    // A sealed archive's verifier words; empty: those of the plain layout for the password.
    std::string words;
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
    std::string folderPayload;
    hand::Append(folderPayload, 0755, 2);
    hand::Append(folderPayload, 0, 8);
    const hand::Record folder{2, folderPayload + "empty"};
    const std::string sixWithoutStoredSize = Line("six.txt", std::to_string(Six.size()));
    // The whole index in a block before the verifier words, as the writer puts one.
    const std::string index = Text(twoLines, extension);
    const std::string indexBlock = CompressLevel4(index);
    std::string blockRecord;
    hand::Append(blockRecord, indexBlock.size(), 8);
    hand::Append(blockRecord, index.size(), 8);
    const std::string pointer = hand::Extension({{5, blockRecord}});
    return {
        {"Untouched", SelfImage, six + notes, Text(twoLines), ListStatus::Listed,
         ExtractStatus::Done, good, {}},
        {"UntouchedWithExtension", SelfImage, six + notes, Text(twoLines, extension),
         ListStatus::Listed, ExtractStatus::Done, good, {}},
        {"ExtensionMagicFlipped", SelfImage, six + notes, Text(twoLines, flippedMagic),
         ListStatus::IndexDamaged, ExtractStatus::IndexDamaged, {}, {}},
        {"JunkAfterTheExtension", SelfImage, six + notes, Text(twoLines, extension + "junk"),
         ListStatus::IndexDamaged, ExtractStatus::IndexDamaged, {}, {}},
        {"JunkInTheFiller", SelfImage, six + notes, Text(twoLines, zeroedThenJunk),
         ListStatus::IndexDamaged, ExtractStatus::IndexDamaged, {}, {}},
        {"EmptyBehindARealProgram", SelfImage, "", Text(""), ListStatus::Listed,
         ExtractStatus::NoEntries, {}, {}},
        {"EntriesBehindARealProgram", SelfImage, six + notes, Text(twoLines, extension),
         ListStatus::Listed, ExtractStatus::Done, good, {}},
        {"JunkBetweenTheProgramAndTheBlocks", SelfImage, "junk" + six + notes, Text(twoLines),
         ListStatus::IndexDamaged, ExtractStatus::IndexDamaged, {}, {}},
        {"StoredSizeThatLies", SelfImage, six + notes,
         Text(Line("six.txt", "6|" + std::to_string(six.size() + 1)) +
              Line("notes.txt", Sizes(Notes, notes))),
         ListStatus::IndexDamaged, ExtractStatus::IndexDamaged, {}, {}},
        {"BlocksBehindAnIndexWithoutEntries", SelfImage, six + notes, Text(""),
         ListStatus::IndexDamaged, ExtractStatus::IndexDamaged, {}, {}},
        // A front that is no program whose headers say where it ends carries no archive.
        {"RandomBytesInFront", RandomBytes(SelfImage.size(), 25), six + notes, Text(twoLines),
         ListStatus::NoArchive, ExtractStatus::NotStarted, {}, {}},
        {"TruncatedProgramHeader", SelfImage.substr(0, 40), six + notes, Text(twoLines),
         ListStatus::NoArchive, ExtractStatus::NotStarted, {}, {}},
        // The program's end past where the first block starts (its section table cut short).
        {"ProgramEndPastTheFirstBlock", SelfImage.substr(0, SelfImage.size() - 10), six + notes,
         Text(twoLines), ListStatus::IndexDamaged, ExtractStatus::IndexDamaged, {}, {}},
        {"SixBytesClaimedAs100", SelfImage, six + notes,
         Text(Line("six.txt", "100|" + std::to_string(six.size())) +
              Line("notes.txt", Sizes(Notes, notes))),
         ListStatus::Listed, ExtractStatus::Done, {EntryOutcome::Damaged, EntryOutcome::Extracted}, {}},
        {"SealedIndexThatDoesNotOpen", SelfImage, "", SealedJunkArea(),
         ArchiveEngine::CanEncrypt() ? ListStatus::WrongPassword : ListStatus::NoEncryption,
         ArchiveEngine::CanEncrypt() ? ExtractStatus::WrongPassword : ExtractStatus::NoEncryption,
         {}, {}},
        // Folders and links speak of paths: beside flat names no writer makes them, and
        // none is dropped without a word.
        {"FolderWithoutRelativePaths", SelfImage, six + notes,
         Text(twoLines, hand::Extension({folder})), ListStatus::IndexDamaged,
         ExtractStatus::IndexDamaged, {}, {}},
        {"LinkWithoutRelativePaths", SelfImage, six + notes,
         Text(twoLines, hand::Extension({hand::Link("l", "six.txt")})), ListStatus::IndexDamaged,
         ExtractStatus::IndexDamaged, {}, {}},
        // A line without a usable stored size is its entry's damage; the other sizes must
        // still fit between the program and the index, and what they leave may be its block.
        {"LineWithoutAStoredSize", SelfImage, "junk" + six + notes,
         Text(sixWithoutStoredSize + Line("notes.txt", Sizes(Notes, notes))), ListStatus::Listed,
         ExtractStatus::Done, {EntryOutcome::Damaged, EntryOutcome::Extracted}, {}},
        {"StoredSizeThatLiesBesideALineWithoutOne", SelfImage, six + notes,
         Text(sixWithoutStoredSize +
              Line("notes.txt", std::to_string(Notes.size()) + "|" + std::to_string(1LL << 40))),
         ListStatus::IndexDamaged, ExtractStatus::IndexDamaged, {}, {}},
        // The area pointing at an index block holds no line of its own: a reader that does
        // not know the record would unpack those lines instead.
        {"IndexInABlock", SelfImage, six + notes + indexBlock, Text("", pointer),
         ListStatus::Listed, ExtractStatus::Done, good, {}},
        {"LinesBesideAnIndexBlock", SelfImage, six + notes + indexBlock, Text(twoLines, pointer),
         ListStatus::IndexDamaged, ExtractStatus::IndexDamaged, {}, {}},
        {"BytesAfterTheStreamEnd", SelfImage, six + "after" + notes,
         Text(Line("six.txt", "6|" + std::to_string(six.size() + 5)) +
              Line("notes.txt", Sizes(Notes, notes))),
         ListStatus::Listed, ExtractStatus::Done, {EntryOutcome::Damaged, EntryOutcome::Extracted}, {}},
    };
}

// Padded sealed indexes as the writer makes them, in the area and in a block, and the
// unpadded form of the first scheme, read; padding or sizes that are not exactly what
// the writer makes are damage, though the sealing holds. A scheme of a later version
// needs a newer reader.
std::vector<TamperedRow> SealedRows()
{
    const PaddedIndex index = IndexWithRoomToChange();
    const std::uint64_t size = index.opened.size();
    const std::uint64_t field = format::Padme(size);
    std::string nonZeroPadding = index.padded;
    nonZeroPadding.back() = 1;
    std::string nextStep = index.padded + '\0';
    nextStep.resize(static_cast<std::size_t>(format::Padme(nextStep.size())), '\0');
    SealedParts changedWords = Sealed(seal::SchemeArgon2idChaCha20Poly1305Padded, field, index.padded);
    changedWords.words[0] = static_cast<char>(changedWords.words[0] ^ 1);
    constexpr std::uint8_t First = seal::SchemeArgon2idChaCha20Poly1305;
    constexpr std::uint8_t Padded = seal::SchemeArgon2idChaCha20Poly1305Padded;
    const bool can = ArchiveEngine::CanEncrypt();
    const auto row = [can](const char* name, const SealedParts& parts, ListStatus list,
                           ExtractStatus extract) {
        return TamperedRow{name, SelfImage, parts.blocks, parts.indexText,
                           can ? list : ListStatus::NoEncryption,
                           can ? extract : ExtractStatus::NoEncryption, {}, parts.words};
    };
    const auto read = [&](const char* name, const SealedParts& parts) {
        return row(name, parts, ListStatus::Listed, ExtractStatus::NoEntries);
    };
    const auto damaged = [&](const char* name, const SealedParts& parts) {
        return row(name, parts, ListStatus::IndexDamaged, ExtractStatus::IndexDamaged);
    };
    return {
        read("SealedPadded", Sealed(Padded, field, index.padded)),
        read("SealedPaddedInABlock", Sealed(Padded, field, index.padded, false)),
        read("SealedUnpaddedOfTheFirstScheme", Sealed(First, size, index.stream)),
        damaged("SealedPaddingByteNotZero", Sealed(Padded, field, nonZeroPadding)),
        damaged("SealedPaddingByteNotZeroInABlock", Sealed(Padded, field, nonZeroPadding, false)),
        damaged("SealedPaddingOneByteShort",
                Sealed(Padded, field, index.padded.substr(0, index.padded.size() - 1))),
        damaged("SealedPaddingOneByteLong", Sealed(Padded, field, index.padded + '\0')),
        damaged("SealedPaddedToTheNextStep", Sealed(Padded, field, nextStep)),
        damaged("SealedUnpadded", Sealed(Padded, field, index.stream)),
        damaged("SealedSizeFieldExact", Sealed(Padded, size, index.padded)),
        damaged("SealedSizeFieldAStepAbove", Sealed(Padded, format::Padme(field + 1), index.padded)),
        damaged("SealedSizeFieldAStepAboveInABlock",
                Sealed(Padded, format::Padme(field + 1), index.padded, false)),
        damaged("SealedFirstSchemeWithPadding", Sealed(First, size, index.padded)),
        row("SealedSchemeOfALaterVersion", Sealed(Padded + 1, field, index.padded),
            ListStatus::TooNew, ExtractStatus::TooNew),
        damaged("SealedVerifierWordsChanged", changedWords),
    };
}

std::vector<TamperedRow> AllRows()
{
    std::vector<TamperedRow> rows = Rows();
    for (TamperedRow& row : SealedRows())
        rows.push_back(std::move(row));
    return rows;
}

class TamperedArchiveTest : public ExtractorTest, public ::testing::WithParamInterface<TamperedRow> {};

TEST_P(TamperedArchiveTest, EveryRunGivesTheSameAnswer)
{
    const TamperedRow& row = GetParam();
    std::string image = Image(row.blocks, row.indexText, row.front);
    if (!row.words.empty())
        image.replace(image.size() - format::IndexAreaSize - format::VerifierSize,
                      format::VerifierSize, row.words);
    WriteFile(archivePath, image);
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

INSTANTIATE_TEST_SUITE_P(Tampered, TamperedArchiveTest, ::testing::ValuesIn(AllRows()),
                         [](const ::testing::TestParamInfo<TamperedRow>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
