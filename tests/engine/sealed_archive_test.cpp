// SPDX-License-Identifier: MIT
// Sealed archives end to end: what the writer seals comes back whole through the engine's
// extraction (the window's call), a wrong password writes nothing, every kind of
// tampering gives its outcome, the caps hold, nothing of a file shows in the archive, and
// with the salt fixed nothing else varies.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

#include "engine/extract/split_entry.h"
#include "engine/format/archive_index.h"
#include "engine/format/index_extension.h"
#include "engine/format/padded_length.h"
#include "engine/format/sealed_index_record.h"
#include "engine/seal/sealing_scheme.h"
#include "tests/support/extraction_fixture.h"
#include "tests/support/writer_run.h"

namespace {

using namespace extraction;

// Builds sealed archives with the writer, opens them with the engine and compares outcome,
// messages and extracted files. The fixture SealedArchive writes the sources and runs the writer
// through Build, then hands the finished image to the extraction fixture it derives from.
// Parameterized suites cover sizes that come back whole and changes that must be noticed; the
// latter compute a Layout from an intact archive before altering its bytes. The other tests look
// at what is visible without the password, at repeatable output and at stopping. Most builds use
// this fixed salt so that their bytes can be compared.
const std::string FixedSalt = "fixed salt 16 b!";
// The recorded messages are compared whole, text and kind, so these constants must match the
// engine's wording to the letter.
const RecordedMessage IndexDamaged{"The archive's index is damaged.", MessageKind::Error};
const RecordedMessage NeedsNewer{"This archive needs a newer version of Quillpack.",
                                 MessageKind::Error};
const RecordedMessage TooCostly{
    "This archive asks for a costlier key derivation than Quillpack gives one (at most 256 MiB, "
    "and 768 MiB over all its passes): it may have been tampered with, and is not opened.",
    MessageKind::Error};

// Each line carries the length reached so far, so lines differ but still compress well. The last
// line is cut to fit: TextOf(30, 0) joins lines of 26 and 27 bytes and keeps 30. Length 0 gives an
// empty string.
std::string TextOf(std::size_t length, unsigned seed)
{
    std::string text;
    while (text.size() < length)
        text += "line " + std::to_string(seed * 7919 + text.size()) + " of a readable text\n";
    text.resize(length);
    return text;
}

// A name of random hex digits, distinct for each seed: 6,000 of them make an index too
// large for the area.
std::string NameThatDoesNotDeflate(unsigned seed)
{
    std::string hex;
    // The cast keeps the index from going negative where char is signed; the remainder then picks
    // one of 16 digits.
    for (const char c : RandomBytes(24, seed))
        hex += "0123456789abcdef"[static_cast<unsigned char>(c) % 16];
    // The random part has the same length for each seed, so the seed's decimal digits behind it
    // keep two names apart even if their random parts were equal.
    return hex + std::to_string(seed);
}

// Random bytes whose level-4 zlib stream is exactly length bytes long.
std::string StreamOfLength(std::size_t length)
{
    // Random bytes do not shrink, so their stream is slightly longer than the input and the search
    // covers the 64 sizes just below the wanted length. A length under 64 would wrap the start to
    // a huge value, skip the loop and end in the failure below.
    for (std::size_t size = length - 64; size < length; ++size) {
        std::string bytes = RandomBytes(size, 11);
        if (CompressLevel4(bytes).size() == length)
            return bytes;
    }
    ADD_FAILURE() << "no random input gives a stream of " << length << " bytes";
    return std::string();
}

// Adds the writing side to the extraction fixture. The program image is written first because each
// archive is built onto it, and its size is where the first block starts.
class SealedArchive : public ExtractorTest {
protected:
    SealedArchive() { WriteFile(programPath, SelfImage); }

    // Writes entries (flat names) to sources and an archive of them to path. The names in
    // missingFirst are listed before them and never written: each fails with its message.
    std::int16_t Build(const std::vector<Entry>& entries, const std::string& path, bool encrypt,
                       const std::optional<std::string>& salt = FixedSalt,
                       const std::string& password = Password, unsigned workers = 0,
                       const std::vector<std::string>& missingFirst = {})
    {
        std::vector<std::string> list;
        std::vector<RecordedMessage> cannotOpen;
        for (const std::string& name : missingFirst) {
            list.push_back(sources / name);
            // list.back() is the full path just added, which is what the writer's message names.
            cannotOpen.push_back({list.back() + " cannot be opened for reading.", MessageKind::Error});
        }
        // Copied before the real entries join the list, so it holds exactly the paths the writer
        // must report as failed.
        const std::vector<std::string> missing = list;
        // Written once: a later build of the same entries sees the same files and times.
        for (const Entry& entry : entries) {
            if (!fs::exists(sources / entry.path))
                WriteFile(sources / entry.path, entry.content);
            list.push_back(sources / entry.path);
        }
        ProgressRecorder steps;
        BuildOptions options;
        options.encrypt = encrypt;
        // Without a value the writer takes a fresh salt, which the tests use to get two archives
        // that differ.
        options.saltForTests = salt;
        const WriterRun run = RunWriter(programPath, list, path, password, steps, workers, options);
        // EXPECT, not ASSERT, because a fatal assertion can only stand in a function that returns
        // void. A missing file does not change the result by itself: callers still expect 0.
        EXPECT_EQ(run.failed, missing);
        EXPECT_EQ(run.messages, cannotOpen);
        return run.result;
    }

    // A failed ASSERT leaves this helper but not the test that called it, which goes on with the
    // failure recorded.
    void BuildAndOpen(const std::vector<Entry>& entries)
    {
        ASSERT_EQ(Build(entries, archivePath, true), 0);
        Open(ReadFile(archivePath));
    }

    // Keyed by name as the extracted files are, so the order of entries does not matter in the
    // comparison.
    static Files FilesOf(const std::vector<Entry>& entries)
    {
        Files files;
        for (const Entry& entry : entries)
            files[entry.path] = entry.content;
        return files;
    }

    // Must stay declared before programPath, whose initializer uses it: members are initialized in
    // the order of their declaration.
    TempDir scratch2;
    const std::string programPath = scratch2 / "program";
    TempDir sources;
};

struct RoundTripRow {
    const char* name;
    // A function, so that large inputs are made only when their row runs and a failure inside
    // StreamOfLength counts against that test.
    std::function<std::vector<Entry>()> entries;
    std::uint64_t inPieces;  // entries whose sealed pieces open and inflate on the workers
};

// WithParamInterface adds only the parameter, since SealedArchive already brings the test base
// class with it.
class SealedRoundTrip : public SealedArchive, public ::testing::WithParamInterface<RoundTripRow> {};

TEST_P(SealedRoundTrip, ComesBackWhole)
{
    const std::vector<Entry> entries = GetParam().entries();
    BuildAndOpen(entries);
    // Known from opening alone: no password has been given yet.
    EXPECT_TRUE(engine->ProbedArchiveSealed());
    // The counter is read before and after and only the difference is compared, so whatever it
    // held earlier does not matter.
    const std::uint64_t before = EntriesInflatedInPieces();
    EXPECT_EQ(Extract(), ArchiveEngine::Succeeded);
    EXPECT_EQ(EntriesInflatedInPieces() - before, GetParam().inPieces);
    EXPECT_EQ(Extracted(), FilesOf(entries));
    EXPECT_TRUE(recorder.messages.empty());
    ExpectNoTemporaryFile();
}

// The chunk rows sit on both sides of a chunk boundary in the compressed stream, not in the file.
// Files of a few hundred thousand bytes are not counted as inflated in pieces; the random file of
// 3 MiB + 5 is.
INSTANTIATE_TEST_SUITE_P(
    Sizes, SealedRoundTrip,
    ::testing::Values(
        RoundTripRow{"EmptyFile", [] { return std::vector<Entry>{{"empty", ""}}; }, 0},
        RoundTripRow{"OneByte", [] { return std::vector<Entry>{{"one", "x"}}; }, 0},
        RoundTripRow{"StreamOfOneChunk",
                     [] { return std::vector<Entry>{{"chunk", StreamOfLength(seal::ChunkSize)}}; }, 0},
        RoundTripRow{"StreamOneByteOverAChunk",
                     [] { return std::vector<Entry>{{"chunk+1", StreamOfLength(seal::ChunkSize + 1)}}; }, 0},
        RoundTripRow{"MultiPieceRandom",
                     [] { return std::vector<Entry>{{"noise", RandomBytes(3 * (1 << 20) + 5, 3)}}; }, 1},
        RoundTripRow{"ManyFilesOfMixedSizes",
                     [] {
                         std::vector<Entry> entries;
                         // i = 0 gives another empty file. Multiples of 3 are random, up to
                         // 195,000 bytes, and the rest text, up to 342,000; only the text of
                         // 2,621,440 bytes added after them is expected to go in pieces.
                         for (unsigned i = 0; i < 40; ++i)
                             entries.push_back({"file" + std::to_string(i),
                                                i % 3 ? TextOf(i * 9000, i) : RandomBytes(i * 5000, i)});
                         entries.push_back({"large text", TextOf(5 * (1 << 20) / 2, 99)});
                         return entries;
                     },
                     1}),
    [](const ::testing::TestParamInfo<RoundTripRow>& info) { return info.param.name; });

TEST_F(SealedArchive, IndexTooLargeForTheAreaLiesSealedBeforeTheVerifier)
{
    std::vector<Entry> entries;
    // Nearly all the files are empty, as it is the names that make the index large: 24 random hex
    // digits carry 12 bytes that compression cannot remove, about 72,000 for 6,000 names.
    for (unsigned i = 0; i < 6000; ++i)
        entries.push_back({NameThatDoesNotDeflate(i), i % 100 ? std::string() : TextOf(i, i)});
    BuildAndOpen(entries);
    const format::IndexRead area =
        format::ReadArchiveIndex(engine->IndexArea().data(), engine->IndexArea().size(), false);
    // The status and the place of the index can be read without the password; only its contents
    // need it.
    ASSERT_EQ(area.status, format::IndexStatus::Sealed);
    EXPECT_FALSE(area.sealed.inArea);
    EXPECT_EQ(Extract(), ArchiveEngine::Succeeded);
    EXPECT_EQ(Extracted(), FilesOf(entries));
}

// What the record shows in clear of the index is only Padmé of its sizes: the opened
// size's field is a Padmé value, the sealed plaintext (stream and zero padding) one too,
// wherever the index lies.
TEST_F(SealedArchive, TheIndexSizesInClearArePadded)
{
    // Three entries leave the index inside the area and 6000 push it out, so both places are
    // covered. The larger build reuses the first three source files, whose names and contents are
    // the same.
    for (const unsigned entries : {3u, 6000u}) {
        SCOPED_TRACE(entries);
        std::vector<Entry> made;
        for (unsigned i = 0; i < entries; ++i)
            made.push_back({NameThatDoesNotDeflate(i), TextOf(i % 50, i)});
        const std::string path = scratch / ("padded" + std::to_string(entries));
        ASSERT_EQ(Build(made, path, true), 0);
        Open(ReadFile(path));
        const format::IndexRead area =
            format::ReadArchiveIndex(engine->IndexArea().data(), engine->IndexArea().size(), false);
        ASSERT_EQ(area.status, format::IndexStatus::Sealed);
        EXPECT_EQ(area.sealed.inArea, entries == 3);
#ifdef QUILLPACK_ZSTD
        EXPECT_EQ(area.sealed.scheme, seal::SchemeArgon2idChaCha20Poly1305PaddedZstd);
        EXPECT_TRUE(area.sealed.zstdBlocks);
#else
        EXPECT_EQ(area.sealed.scheme, seal::SchemeArgon2idChaCha20Poly1305Padded);
#endif
        // Padding a length that is already padded changes nothing, so equality shows that the
        // field holds a padded value. By Padmé 1000 becomes 1024, and 1024 stays 1024.
        EXPECT_EQ(format::Padme(area.sealed.indexSize), area.sealed.indexSize);
        // Takes off the 16-byte tag of each chunk, leaving the length of the plaintext with its
        // padding. It has no value for a length that no stream seals to, hence the check before it
        // is read.
        const std::optional<std::uint64_t> plain = seal::StreamLength(area.sealed.storedSize);
        ASSERT_TRUE(plain);
        EXPECT_EQ(format::Padme(*plain), *plain);
        std::vector<EntryInfo> listed;
        ASSERT_EQ(engine->ListEntries(listed, Password), ArchiveEngine::Succeeded);
        EXPECT_EQ(listed.size(), entries);
    }
}

// The index is read in three ways: without a password it gives no names, with a wrong one an error
// and an empty list, with the right one the entry and its size before compression.
TEST_F(SealedArchive, OlderReadersFindNoEntryAndTheListNeedsThePassword)
{
    BuildAndOpen({{"secret name.txt", TextOf(5000, 1)}});
    std::vector<std::string> names;
    std::vector<std::optional<std::string>> sizes;
    engine->ParseIndex(names, sizes);
    EXPECT_TRUE(names.empty()) << "the plain layout's reader sees an empty archive";
    std::vector<EntryInfo> listed;
    EXPECT_EQ(engine->ListEntries(listed, "not it"), ArchiveEngine::WrongPassword);
    EXPECT_TRUE(listed.empty());
    ASSERT_EQ(engine->ListEntries(listed, Password), ArchiveEngine::Succeeded);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].name, "secret name.txt");
    EXPECT_EQ(listed[0].size, 5000u);
}

// The wrong password is noticed before a file is created: one message is recorded, and neither the
// target folder nor its surroundings gain anything.
TEST_F(SealedArchive, WrongPasswordWritesNothing)
{
    BuildAndOpen({{"a.txt", TextOf(1000, 1)}, {"b.txt", TextOf(2000, 2)}});
    EXPECT_EQ(Extract("correct horse batterz"), ArchiveEngine::WrongPassword);
    EXPECT_EQ(recorder.messages, (std::vector<RecordedMessage>{WrongPassword}));
    EXPECT_TRUE(Extracted().empty());
    ExpectNothingOutsideFolder();
}

// Where the parts of a small sealed archive lie: two entries, the index in the area.
struct Layout {
    // Starts are offsets into the whole image, program included. Sizes are those stored, with the
    // tags.
    std::size_t aStart = 0;
    std::size_t aSize = 0;
    std::size_t bStart = 0;
    std::size_t bSize = 0;
    std::size_t areaStart = 0;
    std::size_t extensionStart = 0;
    std::size_t headStart = 0;  // the sealed index record's fields
    std::size_t sealedStart = 0;
};

// Recomputes the checksum of the index extension after a change, so that the change gets past the
// CRC and meets the check behind it. The CRC covers the extension's head and records and is stored
// directly after them; the length of the records is read from byte 6 of the head.
void FixCrc(std::string& image, const Layout& layout)
{
    const std::size_t at = layout.extensionStart;
    const auto* bytes = reinterpret_cast<const unsigned char*>(image.data());
    const std::size_t recordsLength = format::LoadWord(bytes + at + 6);
    const std::size_t crcAt = at + format::ExtensionHeadLength + recordsLength;
    const std::uint32_t crc = static_cast<std::uint32_t>(crc32(0, bytes + at, static_cast<uInt>(crcAt - at)));
    unsigned char word[4];
    format::StoreWord(crc, word);
    image.replace(crcAt, 4, reinterpret_cast<const char*>(word), 4);
}

// Both offsets must be at full chunks that do not overlap. The first is copied out before it is
// overwritten, and as the lengths are equal nothing else in the image moves.
void SwapChunks(std::string& image, std::size_t first, std::size_t second)
{
    const std::string a = image.substr(first, seal::SealedChunkSize);
    image.replace(first, seal::SealedChunkSize, image.substr(second, seal::SealedChunkSize));
    image.replace(second, seal::SealedChunkSize, a);
}

struct TamperRow {
    const char* name;
    // Alters the image in place; other is the image of a second archive of the same files and
    // password.
    std::function<void(std::string& image, const Layout& layout, const std::string& other)> change;
    std::int16_t result;
    std::vector<RecordedMessage> messages;
    std::vector<std::string> extracted;
};

class SealedTampering : public SealedArchive, public ::testing::WithParamInterface<TamperRow> {};

// The random file's 200000 bytes do not compress, so it fills three chunks and part of a fourth.
// The text compresses to a much shorter block.
const std::vector<Entry> TamperEntries{{"a.bin", RandomBytes(200000, 5)}, {"b.txt", TextOf(30000, 2)}};

// Opens the intact archive first, because the stored sizes needed to find the blocks are in the
// sealed index. Only then is the image changed, opened again and extracted.
TEST_P(SealedTampering, GivesItsOutcome)
{
    const TamperRow& row = GetParam();
    ASSERT_EQ(Build(TamperEntries, archivePath, true), 0);
    // Another archive of the same files and password, with a salt of its own.
    const std::string otherPath = scratch / "other";
    ASSERT_EQ(Build(TamperEntries, otherPath, true, std::nullopt), 0);
    std::string image = ReadFile(archivePath);

    Open(image);
    std::vector<EntryInfo> listed;
    ASSERT_EQ(engine->ListEntries(listed, Password), 0);
    ASSERT_EQ(listed.size(), 2u);
    Layout layout;
    // The blocks follow the program in the order of the list, then come the verifier and the index
    // area at the end of the image.
    layout.aStart = SelfImage.size();
    layout.aSize = listed[0].storedSize;
    layout.bStart = layout.aStart + layout.aSize;
    layout.bSize = listed[1].storedSize;
    layout.areaStart = image.size() - format::IndexAreaSize;
    layout.extensionStart = layout.areaStart + format::IndexHeaderLength + format::EndMarkerLength + 1;
    // The sealed index record is the first record of the extension, so its fields begin right
    // after the two heads.
    layout.headStart = layout.extensionStart + format::ExtensionHeadLength + format::RecordHeadLength;
    layout.sealedStart = layout.headStart + format::SealedIndexHeadLength;
    // Confirms the computed offsets against the size of the image; were they wrong, the rows would
    // change other bytes than their names say.
    ASSERT_EQ(layout.bStart + layout.bSize + format::VerifierSize, layout.areaStart);
    // The rows that swap, repeat or drop chunks need the first two to be full ones.
    ASSERT_GE(layout.aSize, 3 * seal::SealedChunkSize);

    row.change(image, layout, ReadFile(otherPath));
    Open(image);
    EXPECT_EQ(Extract(), row.result);
    EXPECT_EQ(recorder.messages, row.messages);
    // Built from the names in the row, so a damaged entry must leave no file at all, not even a
    // partial one, while the intact one comes out complete.
    Files expected;
    for (const std::string& name : row.extracted)
        expected[name] = FilesOf(TamperEntries)[name];
    EXPECT_EQ(Extracted(), expected);
    ExpectNoTemporaryFile();
}

const std::vector<RecordedMessage> AFails{CannotExtract("a.bin")};

// Damage in a block costs that entry only: the result is still 0 and the other file is extracted.
// Damage to the index or to the lengths ends the run with a result of its own and no files.
INSTANTIATE_TEST_SUITE_P(
    Changes, SealedTampering,
    ::testing::Values(
        TamperRow{"FlippedBitInAChunk",
                  [](std::string& image, const Layout& l, const std::string&) {
                      image[l.aStart + seal::SealedChunkSize + 100] ^= 0x04;
                  },
                  0, AFails, {"b.txt"}},
        TamperRow{"FlippedBitInALastChunksTag",
                  [](std::string& image, const Layout& l, const std::string&) {
                      // The last byte of the block belongs to the last chunk's tag, so the
                      // ciphertext is intact and only the tag can give the change away.
                      image[l.aStart + l.aSize - 1] ^= 0x80;
                  },
                  0, AFails, {"b.txt"}},
        // Bytes gone from the blocks leave the stored sizes reaching into the program:
        // the index is damaged.
        TamperRow{"DroppedChunk",
                  [](std::string& image, const Layout& l, const std::string&) {
                      image.erase(l.aStart + seal::SealedChunkSize, seal::SealedChunkSize);
                  },
                  ArchiveEngine::IndexDamaged, {IndexDamaged}, {}},
        TamperRow{"SwappedChunks",
                  [](std::string& image, const Layout& l, const std::string&) {
                      // Both chunks are genuine and belong to this entry; only their places are
                      // wrong, so each chunk must be bound to its position.
                      SwapChunks(image, l.aStart, l.aStart + seal::SealedChunkSize);
                  },
                  0, AFails, {"b.txt"}},
        TamperRow{"RepeatedChunk",
                  [](std::string& image, const Layout& l, const std::string&) {
                      image.replace(l.aStart + seal::SealedChunkSize, seal::SealedChunkSize,
                                    image.substr(l.aStart, seal::SealedChunkSize));
                  },
                  0, AFails, {"b.txt"}},
        TamperRow{"ChunkFromAnotherArchiveOfTheSamePassword",
                  [](std::string& image, const Layout& l, const std::string& other) {
                      // The same plaintext at the same place under the same password; only the
                      // archive's salt differs.
                      image.replace(l.aStart, seal::SealedChunkSize,
                                    other.substr(l.aStart, seal::SealedChunkSize));
                  },
                  0, AFails, {"b.txt"}},
        TamperRow{"ChunkMovedToAnotherEntry",
                  [](std::string& image, const Layout& l, const std::string&) {
                      // Takes as many bytes as b.txt's block has, so no offset moves and a.bin
                      // still opens.
                      image.replace(l.bStart, l.bSize, image.substr(l.aStart, l.bSize));
                  },
                  0, (std::vector<RecordedMessage>{CannotExtract("b.txt")}), {"a.bin"}},
        TamperRow{"TruncatedBlocks",
                  [](std::string& image, const Layout& l, const std::string&) {
                      // The stored sizes now add up to 10 bytes more than the image holds before
                      // its verifier.
                      image.erase(l.bStart + l.bSize - 10, 10);
                  },
                  ArchiveEngine::IndexDamaged, {IndexDamaged}, {}},
        TamperRow{"FlippedBitInTheSealedIndex",
                  [](std::string& image, const Layout& l, const std::string&) {
                      // With the CRC renewed, only the seal over the index can notice the change.
                      // The outcome equals that of a wrong password, as both appear as an index
                      // that does not open.
                      image[l.sealedStart + 20] ^= 0x01;
                      FixCrc(image, l);
                  },
                  ArchiveEngine::WrongPassword, {WrongPassword}, {}},
        TamperRow{"FlippedBitInTheSalt",
                  [](std::string& image, const Layout& l, const std::string&) {
                      // The scheme takes byte 0, the passes start at byte 1 and the 8 bytes of
                      // memory at byte 5, so the salt begins at 13. A changed salt leads to
                      // another key, which does not open the index.
                      image[l.headStart + 13] ^= 0x01;
                      FixCrc(image, l);
                  },
                  ArchiveEngine::WrongPassword, {WrongPassword}, {}},
        TamperRow{"FlippedBitInTheRecordWithoutItsCrc",
                  [](std::string& image, const Layout& l, const std::string&) {
                      // The same flip as in the row before, but with the old CRC: the other
                      // outcome shows that the checksum is judged before the password.
                      image[l.headStart + 13] ^= 0x01;
                  },
                  ArchiveEngine::IndexDamaged, {IndexDamaged}, {}},
        TamperRow{"SchemeOfALaterVersion",
                  [](std::string& image, const Layout& l, const std::string&) {
                      // One above the highest scheme named here. If a scheme is added, this row
                      // must move up with it, or it would name a known one.
                      image[l.headStart] = seal::SchemeArgon2idChaCha20Poly1305PaddedZstd + 1;
                      FixCrc(image, l);
                  },
                  ArchiveEngine::NeedsNewerVersion, {NeedsNewer}, {}},
        TamperRow{"PassesAboveTheCap",
                  [](std::string& image, const Layout& l, const std::string&) {
                      // 13 passes over 64 MiB: more than 4 times the writer's 3.
                      image[l.headStart + 1] = 13;
                      // 13 passes over 64 MiB make 832 MiB, above the limit of 768. The new CRC
                      // lets the parameters be read, and they are refused without a key
                      // derivation.
                      FixCrc(image, l);
                  },
                  ArchiveEngine::KeyDerivationRefused, {TooCostly}, {}},
        TamperRow{"MemoryAboveTheCap",
                  [](std::string& image, const Layout& l, const std::string&) {
                      // 2^30 + 2^20 bytes: the memory field's bytes 2 and 3 (little-endian).
                      image[l.headStart + 5 + 2] = 0x10;
                      // Replaces the 0x04 of the writer's 64 MiB (0x04000000), so that the field
                      // reads 0x40100000.
                      image[l.headStart + 5 + 3] = 0x40;
                      FixCrc(image, l);
                  },
                  ArchiveEngine::KeyDerivationRefused, {TooCostly}, {}}),
    [](const ::testing::TestParamInfo<TamperRow>& info) { return info.param.name; });

// Every zlib stream that starts anywhere in bytes, inflated as far as it goes.
std::string InflatedStreamsIn(const std::string& bytes)
{
    std::string found;
    for (std::size_t at = 0; at + 2 < bytes.size(); ++at) {
        // 0x78 opens a zlib stream with the usual 32 KiB window. In sealed bytes it turns up by
        // chance too, so many of the streams tried here are not real ones.
        if (static_cast<unsigned char>(bytes[at]) != 0x78)
            continue;
        z_stream stream{};
        if (inflateInit(&stream) != Z_OK)
            continue;
        // At most 1 MiB of each stream is kept, ample for the test below, whose content is under 8
        // KiB.
        std::string out(1 << 20, '\0');
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data() + at));
        stream.avail_in = static_cast<uInt>(bytes.size() - at);
        stream.next_out = reinterpret_cast<Bytef*>(&out[0]);
        stream.avail_out = static_cast<uInt>(out.size());
        // The result is not looked at: a chance start soon fails, and what was written until then
        // is taken by its length from avail_out.
        inflate(&stream, Z_NO_FLUSH);
        found += out.substr(0, out.size() - stream.avail_out);
        inflateEnd(&stream);
    }
    return found;
}

// The plain archive is the control. Name and marker must be found there, or their absence from the
// sealed one would prove nothing about the search.
TEST_F(SealedArchive, NothingOfAFileShowsUnlikeInAPlainArchive)
{
    const std::string name = "needle-name-7391.txt";
    const std::string marker = "haystack-content-4482";
    std::string content;
    for (int i = 0; i < 300; ++i)
        content += marker + " " + std::to_string(i) + "\n";
    const std::string plainPath = scratch / "plain";
    ASSERT_EQ(Build({{name, content}}, plainPath, false), 0);
    ASSERT_EQ(Build({{name, content}}, archivePath, true), 0);
    // Looks at the raw bytes and at everything that inflates, since a compressed name or text
    // would not appear literally.
    const auto finds = [&](const std::string& image, const std::string& what) {
        return image.find(what) != std::string::npos ||
               InflatedStreamsIn(image).find(what) != std::string::npos;
    };
    const std::string plain = ReadFile(plainPath);
    const std::string sealed = ReadFile(archivePath);
    EXPECT_TRUE(finds(plain, name));
    EXPECT_TRUE(finds(plain, marker));
    EXPECT_FALSE(finds(sealed, name));
    EXPECT_FALSE(finds(sealed, marker));
}

TEST_F(SealedArchive, DependsOnlyOnItsSaltBesideItsInputs)
{
    // A mix of a large text, a random file and 30 small ones, the first of them empty, so that
    // work can finish in a different order on several threads.
    std::vector<Entry> entries{{"a", TextOf(3000000, 1)}, {"b", RandomBytes(100000, 2)}};
    for (unsigned i = 0; i < 30; ++i)
        entries.push_back({"small" + std::to_string(i), RandomBytes(1000 * i, i)});
    const std::string second = scratch / "second";
    const std::string oneWorker = scratch / "one worker";
    const std::string third = scratch / "third";
    const std::string fourth = scratch / "fourth";
    ASSERT_EQ(Build(entries, archivePath, true), 0);
    ASSERT_EQ(Build(entries, second, true), 0);
    EXPECT_EQ(ReadFile(archivePath), ReadFile(second)) << "the same salt gives the same bytes";
    ASSERT_EQ(Build(entries, oneWorker, true, FixedSalt, Password, 1), 0);
    EXPECT_EQ(ReadFile(archivePath), ReadFile(oneWorker)) << "whatever the thread count";
    ASSERT_EQ(Build(entries, third, true, std::nullopt), 0);
    ASSERT_EQ(Build(entries, fourth, true, std::nullopt), 0);
    EXPECT_NE(ReadFile(third), ReadFile(fourth)) << "a fresh salt each run";
    // The salt changes the bytes but no length, so the size tells nothing about it.
    EXPECT_EQ(ReadFile(third).size(), ReadFile(archivePath).size());
}

// Workers seal a file of one piece whole, under its block's number (its place in the
// list), which a missing file before it does not change. A file of many pieces after them
// has its whole chunks sealed on the workers. Either way the bytes are those of one worker.
TEST_F(SealedArchive, FilesAfterOneThatFailsAreSealedForTheirEntries)
{
    std::vector<Entry> entries;
    for (unsigned i = 0; i < 12; ++i)
        entries.push_back({"small" + std::to_string(i), TextOf(20000 + 7000 * i, i)});
    entries.push_back({"large", RandomBytes(5 * (1 << 20) / 2, 5)});
    entries.push_back({"last", TextOf(90000, 77)});
    const std::string oneWorker = scratch / "one worker";
    // "gone" is listed first and fails, so each real file's place in the list is one higher than
    // its place among the files written.
    ASSERT_EQ(Build(entries, archivePath, true, FixedSalt, Password, 0, {"gone"}), 0);
    ASSERT_EQ(Build(entries, oneWorker, true, FixedSalt, Password, 1, {"gone"}), 0);
    EXPECT_EQ(ReadFile(archivePath), ReadFile(oneWorker)) << "whatever the thread count";
    Open(ReadFile(archivePath));
    // Equal bytes alone could be equally wrong; extraction shows that the reader opens each block
    // under the number the writer sealed it with.
    EXPECT_EQ(Extract(), ArchiveEngine::Succeeded);
    EXPECT_EQ(Extracted(), FilesOf(entries));
    EXPECT_TRUE(recorder.messages.empty());
}

TEST_F(SealedArchive, AStopDuringTheKeyDerivationEndsTheRun)
{
    BuildAndOpen({{"a", TextOf(1000, 1)}});
    // Relies on three passes over 64 MiB taking longer than 30 ms, so that the request arrives
    // while the key is still being derived.
    std::thread stopper([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        engine->RequestStop();
    });
    const std::int16_t result = Extract();
    // Joined before the results are checked, since destroying a thread that is still joinable ends
    // the process.
    stopper.join();
    EXPECT_EQ(result, ArchiveEngine::Stopped);
    EXPECT_TRUE(recorder.messages.empty());
    EXPECT_TRUE(Extracted().empty());

    MessageRecorder messages;
    ProgressRecorder steps;
    // An engine of its own, called directly, because Build gives no access to the one it runs and
    // so no way to stop it. The recorders are declared first and thus outlive it.
    ArchiveEngine writer(messages, programPath);
    std::thread writerStopper([&writer] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        writer.RequestStop();
    });
    std::vector<std::string> failed;
    BuildOptions options;
    options.encrypt = true;
    const std::string output = scratch / "stopped";
    const std::int16_t built = writer.BuildArchive({sources / "a"}, output, failed, Password, &steps, options);
    writerStopper.join();
    EXPECT_EQ(built, ArchiveEngine::Stopped);
    // A stopped build leaves no output file behind, not even an incomplete one.
    EXPECT_FALSE(fs::exists(output));
}

}  // namespace
