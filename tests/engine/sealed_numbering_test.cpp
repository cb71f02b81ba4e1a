// SPDX-License-Identifier: MIT
// A sealed archive never seals two chunks under one (key, nonce): runs in which files are
// dropped (missing when read, or shrinking while read, after some of their chunks were
// sealed) seal every (block, chunk) once, number the blocks by a counter that never goes
// back and that a path missing from the start does not advance, say so in the sealed index
// only where numbers run ahead of the entries' positions, and still give back every file
// they kept, with the same bytes whatever the thread count.
#include <gtest/gtest.h>

#include <atomic>
#include <set>

#include "engine/extract/index_loading.h"
#include "engine/format/archive_format.h"
#include "engine/seal/chunk_log.h"
#include "tests/support/extraction_fixture.h"
#include "tests/support/shrinking_window.h"
#include "tests/support/writer_run.h"

namespace {

using namespace extraction;

const std::string FixedSalt = "salt of sixteen!";

// What a listed input is when the run reads it.
enum class Input {
    Small,     // a file of one piece, sealed whole on a worker
    Chunks,    // a file of one piece over several chunks
    Pieces,    // a file of several pieces, its whole chunks sealed on the workers
    Missing,   // named, but never there: dropped before anything of it is sealed, and
               // takes no block number
    Shrinks,   // of many pieces, cut short once its first piece is written: dropped
               // after chunks of it were sealed and written
};

constexpr std::size_t ShrinkingPieces = 16;

std::string ContentOf(Input input, std::size_t place)
{
    switch (input) {
    case Input::Small: return TextLike(200 + static_cast<int>(place));
    case Input::Chunks: return RandomBytes(200000 + place, static_cast<unsigned>(place));
    case Input::Pieces: return RandomBytes(3 * format::PieceSize + place, static_cast<unsigned>(place));
    case Input::Shrinks:
        return RandomBytes(ShrinkingPieces * format::PieceSize, static_cast<unsigned>(place));
    case Input::Missing: break;
    }
    return std::string();
}

struct NumberingRow {
    const char* name;
    std::vector<Input> inputs;
    // Where the kept entries' numbers run ahead of their positions.
    std::vector<format::BlockNumberRun> runs;
};

void PrintTo(const NumberingRow& row, std::ostream* out) { *out << row.name; }

class SealedNumbering : public ExtractorTest, public ::testing::WithParamInterface<NumberingRow> {
protected:
    SealedNumbering() { WriteFile(programPath, SelfImage); }

    // Writes the row's inputs afresh and seals an archive of them to path.
    std::int16_t Build(const std::string& path, unsigned workers, seal::ChunkLog& log)
    {
        std::vector<std::string> list;
        ShrinkingWindow window;
        std::uint64_t before = 0;
        for (std::size_t place = 0; place < GetParam().inputs.size(); ++place) {
            const Input input = GetParam().inputs[place];
            list.push_back(sources / ("input" + std::to_string(place)));
            if (input == Input::Missing)
                continue;
            // Written once, but for the one cut short: a later build sees the same times.
            if (!fs::exists(list.back()) || input == Input::Shrinks)
                WriteFile(list.back(), ContentOf(input, place));
            if (input == Input::Shrinks) {
                window.path = list.back();
                window.mark = before + format::PieceSize;
            }
            before += ContentOf(input, place).size();
        }
        BuildOptions options;
        options.encrypt = true;
        options.saltForTests = FixedSalt;
        options.chunkLogForTests = &log;
        const WriterRun run = RunWriter(programPath, list, path, Password, window, workers, options);
        std::vector<std::string> dropped;
        for (std::size_t place = 0; place < list.size(); ++place)
            if (!Kept(GetParam().inputs[place]))
                dropped.push_back(list[place]);
        EXPECT_EQ(run.failed, dropped);
        return run.result;
    }

    static bool Kept(Input input) { return input != Input::Missing && input != Input::Shrinks; }

    // The block numbers the opened sealed index gives.
    std::vector<format::BlockNumberRun> RunsOf(const std::string& path)
    {
        InputFile image;
        EXPECT_EQ(image.Open(path), InputFile::OpenResult::Opened);
        const std::atomic<bool> stop{false};
        const OpenedIndex opened = OpenIndex(
            {image, image.Size() - format::IndexAreaSize, engine->IndexArea()}, Password, stop);
        EXPECT_EQ(opened.opening, IndexOpening::Opened);
        return opened.loaded.index.blockNumbers;
    }

    TempDir sources;
    TempDir programFolder;
    const std::string programPath = programFolder / "program";
};

TEST_P(SealedNumbering, NoNonceTwiceAndEveryKeptFileBack)
{
    const NumberingRow& row = GetParam();
    seal::ChunkLog log;
    ASSERT_EQ(Build(archivePath, 1, log), 0);
    const std::vector<seal::ChunkLog::Nonce> noted = log.Noted();
    const std::set<seal::ChunkLog::Nonce> distinct(noted.begin(), noted.end());
    EXPECT_EQ(distinct.size(), noted.size()) << "a (block, chunk) was sealed twice";

    // Every input that was there has a number of its own, its place among those, and chunks
    // sealed under it (a file dropped part-way too, whose number no kept file has); a
    // missing one has none.
    std::set<std::uint64_t> numbersSealed;
    for (const seal::ChunkLog::Nonce& nonce : distinct)
        numbersSealed.insert(nonce.first);
    std::set<std::uint64_t> numbersOfInputsThere;
    Files kept;
    for (std::size_t place = 0; place < row.inputs.size(); ++place) {
        if (row.inputs[place] != Input::Missing)
            numbersOfInputsThere.insert(numbersOfInputsThere.size());
        if (Kept(row.inputs[place]))
            kept["input" + std::to_string(place)] = ContentOf(row.inputs[place], place);
    }
    EXPECT_EQ(numbersSealed, numbersOfInputsThere);

    const std::string image = ReadFile(archivePath);
    Open(image);
    const std::vector<format::BlockNumberRun> runs = RunsOf(archivePath);
    ASSERT_EQ(runs.size(), row.runs.size());
    for (std::size_t i = 0; i < runs.size(); ++i) {
        EXPECT_EQ(runs[i].firstEntry, row.runs[i].firstEntry) << "run " << i;
        EXPECT_EQ(runs[i].number, row.runs[i].number) << "run " << i;
    }
    EXPECT_EQ(Extract(), ArchiveEngine::Succeeded);
    EXPECT_EQ(Extracted(), kept);
    EXPECT_TRUE(recorder.messages.empty());
    ExpectNoTemporaryFile();

    seal::ChunkLog otherLog;
    const std::string twoWorkers = scratch / "two workers";
    ASSERT_EQ(Build(twoWorkers, 2, otherLog), 0);
    EXPECT_TRUE(ReadFile(twoWorkers) == image) << "the bytes depend on the thread count";
}

using R = format::BlockNumberRun;
constexpr Input S = Input::Small;
constexpr Input C = Input::Chunks;
constexpr Input P = Input::Pieces;
constexpr Input M = Input::Missing;
constexpr Input X = Input::Shrinks;

INSTANTIATE_TEST_SUITE_P(
    Drops, SealedNumbering,
    ::testing::Values(
        // Numbers are the entries' positions: the archive is laid out as before, no record.
        // A path missing from the start takes no number, wherever it lies.
        NumberingRow{"NoneDropped", {S, C, P, S}, {}},
        NumberingRow{"LastDropped", {S, C, M}, {}},
        NumberingRow{"LastDroppedPartWay", {S, C, X}, {}},
        NumberingRow{"FirstDropped", {M, S, C}, {}},
        NumberingRow{"MiddleDropped", {S, M, C, S}, {}},
        NumberingRow{"SeveralDropped", {M, S, M, M, C, P, M}, {}},
        NumberingRow{"MissingPathsTakeNoNumber", {S, M, P, M, S}, {}},
        // A file dropped part-way keeps its number: the entries after it run ahead.
        NumberingRow{"FirstDroppedPartWay", {X, S, C}, {R{0, 1}}},
        NumberingRow{"MiddleDroppedPartWay", {S, C, X, S, P}, {R{2, 3}}},
        NumberingRow{"PartWayAndMissing", {S, X, M, C, S}, {R{1, 2}}},
        NumberingRow{"MissingThenPartWay", {M, X, S}, {R{0, 1}}}),
    [](const ::testing::TestParamInfo<NumberingRow>& info) { return info.param.name; });

}  // namespace
