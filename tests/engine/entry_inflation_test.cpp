// SPDX-License-Identifier: MIT
// Inflating a block in pieces accepts exactly what one uncompress call into a buffer of
// the stored size accepts when that call fills the buffer and takes the whole block, and
// gives the same bytes: a differential table over good and damaged blocks, small ones and
// ones of many pieces. A stream shorter than the stored size, or one with bytes after
// its end, is damaged.
#include <gtest/gtest.h>

#include <zlib.h>

#include <atomic>
#include <optional>
#include <string>
#include <vector>

#include "engine/extract/entry_inflation.h"
#include "engine/platform/input_file.h"
#include "engine/platform/replacement_file.h"
#include "tests/support/archive_image.h"
#include "tests/support/random_bytes.h"
#include "tests/support/temp_dir.h"

namespace {

struct InflateCase {
    std::string name;
    std::string block;
    std::int64_t storedSize;
    bool accepted;  // what the whole uncompress says, stated so that each row shows what it covers
};

// GoogleTest prints a parameter through this operator, so a failing row shows its name and not a
// dump of the struct.
std::ostream& operator<<(std::ostream& out, const InflateCase& inflate)
{
    return out << inflate.name;
}

// uncompress into a buffer of the stored size: the bytes, or nothing when it fails, gives
// fewer bytes than the stored size, or leaves bytes of the block after the stream's end.
std::optional<std::string> Uncompressed(const std::string& block, std::int64_t storedSize)
{
    std::string out(static_cast<std::size_t>(storedSize), '\0');
    uLongf length = static_cast<uLongf>(storedSize);
    uLong taken = block.size();
    if (uncompress2(reinterpret_cast<Bytef*>(out.data()), &length,
                    reinterpret_cast<const Bytef*>(block.data()), &taken) != Z_OK ||
        length != static_cast<uLongf>(storedSize) || taken != block.size())
        return std::nullopt;
    return out;
}

// Builds a complete zlib stream whose header asks for a preset dictionary. uncompress has no way
// to supply one, so it refuses the stream although nothing in it is damaged.
std::string WithDictionary(const std::string& data)
{
    z_stream stream{};
    deflateInit(&stream, 4);
    const std::string dictionary = "a dictionary the reader does not have";
    // Must come after deflateInit and before the first deflate call, or the header would not
    // announce the dictionary.
    deflateSetDictionary(&stream, reinterpret_cast<const Bytef*>(dictionary.data()),
                         static_cast<uInt>(dictionary.size()));
    // Room for the worst case lets a single Z_FINISH call complete the stream, with no output
    // loop.
    std::string out(deflateBound(&stream, data.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// Takes the block by value, so the caller's copy stays intact for other rows. The index must lie
// inside the block.
std::string Flipped(std::string block, std::size_t at)
{
    block[at] ^= 0x10;
    return block;
}

std::vector<InflateCase> InflateCases()
{
    const std::string text = "some text that compresses, some text that compresses\n";
    const std::string small = CompressLevel4(text);
    const auto size = [](const std::string& data) { return static_cast<std::int64_t>(data.size()); };
    // Several pieces of input and of output, mixed content.
    const std::string mixed = RandomBytes(1500000, 9) + std::string(1200000, 'z') + RandomBytes(900000, 10);
    const std::string large = CompressLevel4(mixed);
    // One piece of input, many of output.
    const std::string zeros(5 << 20, '\0');
    const std::string dense = CompressLevel4(zeros);
    return {
        {"ExactSize", small, size(text), true},
        {"StoredSizeLargerThanTheStream", small, size(text) + 100, false},
        {"StoredSizeOneShort", small, size(text) - 1, false},
        {"BytesAfterTheStreamEnd", small + "trailing bytes", size(text), false},
        {"OneByteAfterTheStreamEnd", small + std::string(1, '\0'), size(text), false},
        {"StreamCutShort", small.substr(0, small.size() - 1), size(text), false},
        {"BadAdler32", Flipped(small, small.size() - 1), size(text), false},
        {"BadHeader", Flipped(small, 0), size(text), false},
        {"PresetDictionary", WithDictionary(text), size(text), false},
        {"EmptyStreamWithStoredSizeOne", CompressLevel4(""), 1, false},
        {"EmptyStreamWithStoredSizeZero", CompressLevel4(""), 0, true},
        {"NotAStream", RandomBytes(5000, 4), 5000, false},
        {"ManyPiecesExact", large, size(mixed), true},
        {"ManyPiecesOneShort", large, size(mixed) - 1, false},
        {"ManyPiecesClaimed1000More", large, size(mixed) + 1000, false},
        {"ManyPiecesClaimedTwice", large, 2 * size(mixed), false},
        {"ManyPiecesBytesAfterTheStreamEnd", large + "trailing", size(mixed), false},
        {"ManyPiecesCutAtAPieceBoundary", large.substr(0, 1 << 20), size(mixed), false},
        {"ManyPiecesDamagedInTheSecondPiece", Flipped(large, (1 << 20) + 5000), size(mixed),
         false},
        {"DenseExact", dense, size(zeros), true},
        {"DenseOneShort", dense, size(zeros) - 1, false},
        {"DenseOneOver", dense, size(zeros) + 1, false},
    };
}

class StreamedInflation : public testing::TestWithParam<InflateCase> {};

TEST_P(StreamedInflation, AcceptsOnlyAWholeStream)
{
    const InflateCase& inflate = GetParam();
    const std::optional<std::string> expected = Uncompressed(inflate.block, inflate.storedSize);
    ASSERT_EQ(expected.has_value(), inflate.accepted) << "the row does not cover what it says";

    // The block lies behind other bytes, as in an archive, and before the rest of one.
    TempDir dir;
    const std::string front = "bytes before the block";
    WriteFile(dir / "image", front + inflate.block + "bytes after the block");
    InputFile image;
    ASSERT_EQ(image.Open(dir / "image"), InputFile::OpenResult::Opened);
    ReplacementFile output;
    ASSERT_TRUE(output.Create(dir / "out", 0600));
    std::atomic<std::uint64_t> inflatedBytes{0};
    const BlockPlace place{static_cast<std::int64_t>(front.size()),
                           static_cast<std::int64_t>(inflate.block.size()), inflate.storedSize};

    InflateScratch scratch;
    const InflateResult result =
        InflateBlock(image, place, &output, scratch, inflatedBytes, [] { return false; });

    EXPECT_EQ(result.outcome == InflateOutcome::Inflated, inflate.accepted);
    EXPECT_EQ(inflatedBytes.load(), static_cast<std::uint64_t>(result.inflated));
    if (expected) {
        EXPECT_EQ(result.inflated, static_cast<std::int64_t>(expected->size()));
        ASSERT_EQ(output.Commit(ReplacementFile::Existing::Replace),
                  ReplacementFile::CommitResult::Committed);
        EXPECT_TRUE(ReadFile(dir / "out") == *expected) << "the bytes differ";
    }
}

INSTANTIATE_TEST_SUITE_P(Inflation, StreamedInflation, testing::ValuesIn(InflateCases()),
                         [](const testing::TestParamInfo<InflateCase>& info) {
                             // Becomes part of the test name, so row names must be unique and free
                             // of spaces and punctuation.
                             return info.param.name;
                         });

TEST(InflateBlock, StopsBetweenPieces)
{
    TempDir dir;
    // Random data keeps the compressed block near 3 MiB, so there is input left when the stop
    // comes.
    const std::string data = RandomBytes(3 << 20, 12);
    const std::string block = CompressLevel4(data);
    WriteFile(dir / "image", block);
    InputFile image;
    ASSERT_EQ(image.Open(dir / "image"), InputFile::OpenResult::Opened);
    std::atomic<std::uint64_t> inflatedBytes{0};
    int asked = 0;
    InflateScratch scratch;

    // The callback answers false the first time and true the second, so some output exists but not
    // all of it. The null output means the bytes are only counted.
    const InflateResult result =
        InflateBlock(image, {0, static_cast<std::int64_t>(block.size()), static_cast<std::int64_t>(data.size())},
                     nullptr, scratch, inflatedBytes, [&] { return ++asked > 1; });
    EXPECT_EQ(result.outcome, InflateOutcome::Stopped);
    EXPECT_GT(result.inflated, 0);
    EXPECT_LT(result.inflated, static_cast<std::int64_t>(data.size()));
}

}  // namespace
