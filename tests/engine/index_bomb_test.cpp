// SPDX-License-Identifier: MIT
// The entry limit held while an index inflates: the count of its lines as the bytes come,
// and an archive of about a megabyte whose index inflates to a gibibyte of short lines,
// refused as damaged by every verb in a child process whose address space is limited to
// 512 MiB (it took many gigabytes when every line was parsed before the limit was checked).
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/format/archive_index.h"
#include "engine/format/index_line_bound.h"
#include "tests/support/extraction_fixture.h"
#include "tests/support/index_bomb.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define QUILLPACK_UNDER_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define QUILLPACK_UNDER_SANITIZER 1
#endif
#endif

namespace {

using namespace extraction;
using format::IndexLineBound;

using Pieces = std::vector<std::string>;

// Each row's pieces are made when the row runs: a process runs one row, and making every
// row's ten million line feeds up front costs a sanitizer build gigabytes per process.
struct BoundRow {
    const char* name;
    std::function<Pieces()> pieces;
    bool taken;  // every piece taken
};

void PrintTo(const BoundRow& row, std::ostream* out) { *out << row.name; }

std::string LineFeeds(std::uint64_t count)
{
    return std::string(static_cast<std::size_t>(count), '\n');
}

// text cut into pieces of length bytes, the last one shorter.
Pieces Cut(const std::string& text, std::size_t length)
{
    Pieces pieces;
    for (std::size_t at = 0; at < text.size(); at += length)
        pieces.push_back(text.substr(at, length));
    return pieces;
}

class LineBound : public ::testing::TestWithParam<BoundRow> {};

TEST_P(LineBound, RefusesOnceTheTextHasMoreLinesThanAnArchiveHolds)
{
    IndexLineBound bound;
    bool taken = true;
    for (const std::string& piece : GetParam().pieces())
        taken = bound.Take(reinterpret_cast<const unsigned char*>(piece.data()), piece.size()) &&
                taken;
    EXPECT_EQ(taken, GetParam().taken);
    // Once refused, refused for good.
    const unsigned char nothing = 'x';
    EXPECT_EQ(bound.Take(&nothing, 1), GetParam().taken);
}

const std::uint64_t Most = IndexLineBound::MostLineFeeds;

INSTANTIATE_TEST_SUITE_P(
    Pieces, LineBound,
    ::testing::Values(
        BoundRow{"AtTheBound", [] { return Pieces{LineFeeds(Most)}; }, true},
        BoundRow{"OneLineFeedOver", [] { return Pieces{LineFeeds(Most + 1)}; }, false},
        BoundRow{"OverInPiecesOfOddLengths", [] { return Cut(LineFeeds(Most + 1), 4093); }, false},
        BoundRow{"AtTheBoundInPieces", [] { return Cut(LineFeeds(Most), 65536); }, true},
        BoundRow{"LineFeedsAfterTheNulAreTheExtensions",
                 [] { return Pieces{std::string("*IDX*\n\0", 7) + LineFeeds(Most + 1)}; }, true},
        BoundRow{"NulInALaterPiece",
                 [] { return Pieces{LineFeeds(Most), std::string("\0\n\n", 3), "\n"}; }, true},
        BoundRow{"OverBeforeTheNul",
                 [] { return Pieces{LineFeeds(Most), std::string("\n\0", 2)}; }, false},
        BoundRow{"EmptyPieces", [] { return Pieces{"", LineFeeds(3), ""}; }, true}),
    [](const ::testing::TestParamInfo<BoundRow>& info) { return info.param.name; });

// The bound is what it says: the entry limit, and at most the header's and the end
// marker's bytes of line feeds that are no line's.
TEST(LineBound, IsTheEntryLimitAndTheMarkers)
{
    EXPECT_EQ(Most, format::MostEntries + format::IndexHeaderLength + format::EndMarkerLength);
}

// ---------------------------------------------------------------- the bombs

enum class Verb { List, Test, Extract };

struct BombRow {
    const char* name;
    std::function<std::string()> archive;
    Verb verb;
};

void PrintTo(const BombRow& row, std::ostream* out) { *out << row.name; }

constexpr rlim_t AddressSpaceLimit = rlim_t{512} << 20;

// What the child found wrong, as its exit status (0: all as expected).
enum ChildFault { None = 0, ProbeFailed, ListNotDamaged, ExtractNotDamaged, WrongMessages, Wrote };

int RunVerb(const std::string& archive, const std::string& out, Verb verb)
{
    MessageRecorder messages;
    ProgressRecorder progress;
    ArchiveEngine engine(messages, archive);
    if (engine.ProbeIndex() != 0)
        return ProbeFailed;
    if (verb == Verb::List)
        return engine.List(Password).status == ListStatus::IndexDamaged ? None : ListNotDamaged;
    ExtractOptions options;
    options.writeFiles = verb == Verb::Extract;
    if (engine.Extract(out, Password, &progress, options).status != ExtractStatus::IndexDamaged)
        return ExtractNotDamaged;
    const std::vector<RecordedMessage> damaged{
        {"The archive's index is damaged.", MessageKind::Error}};
    if (messages.messages != damaged)
        return WrongMessages;
    return fs::is_empty(out) ? None : Wrote;
}

class IndexBomb : public ::testing::TestWithParam<BombRow> {};

TEST_P(IndexBomb, IsRefusedAsDamagedWithin512MiB)
{
#ifdef QUILLPACK_UNDER_SANITIZER
    GTEST_SKIP() << "needs a build without sanitizers (they reserve the address space)";
#endif
    TempDir work;
    const std::string archive = work / "bomb.run";
    const std::string out = work / "out";
    fs::create_directory(out);
    WriteFile(archive, GetParam().archive());
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const rlimit limit{AddressSpaceLimit, AddressSpaceLimit};
        if (setrlimit(RLIMIT_AS, &limit) != 0)
            _exit(100);
        _exit(RunVerb(archive, out, GetParam().verb));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), None);
}

std::vector<BombRow> BombRows()
{
    const auto plain = [] { return bomb::PlainArchive(SelfImage); };
    std::vector<BombRow> rows{{"PlainList", plain, Verb::List},
                              {"PlainTest", plain, Verb::Test},
                              {"PlainExtract", plain, Verb::Extract}};
#ifdef QUILLPACK_ENCRYPTION
    const auto sealed = [] { return bomb::SealedArchive(SelfImage, Password); };
    rows.push_back({"SealedList", sealed, Verb::List});
    rows.push_back({"SealedTest", sealed, Verb::Test});
    rows.push_back({"SealedExtract", sealed, Verb::Extract});
#endif
    return rows;
}

INSTANTIATE_TEST_SUITE_P(Verbs, IndexBomb, ::testing::ValuesIn(BombRows()),
                         [](const ::testing::TestParamInfo<BombRow>& info) {
                             return info.param.name;
                         });

// The bomb is one: its index block is a well-formed stream of a gibibyte, under the
// archive's cap, in about a megabyte.
TEST(IndexBomb, IsAWellFormedGibibyteInAboutAMegabyte)
{
    const std::string& stream = bomb::Stream();
    EXPECT_LT(stream.size(), std::size_t{2} << 20);
    z_stream z{};
    ASSERT_EQ(inflateInit(&z), Z_OK);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
    z.avail_in = static_cast<uInt>(stream.size());
    std::string out(1 << 20, '\0');
    std::uint64_t total = 0;
    int status = Z_OK;
    while (status == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(&out[0]);
        z.avail_out = static_cast<uInt>(out.size());
        status = inflate(&z, Z_NO_FLUSH);
        if (total == 0) {
            EXPECT_EQ(out.substr(0, 12), std::string("*IDX*\na\t1|1\n"));
        }
        total += out.size() - z.avail_out;
    }
    inflateEnd(&z);
    EXPECT_EQ(status, Z_STREAM_END);
    EXPECT_EQ(total, format::MostIndexBlockBytes);
}

}  // namespace
