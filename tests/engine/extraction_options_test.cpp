// SPDX-License-Identifier: MIT
// What the terminal face asks of the engine: the list of entries with their sizes, a run
// that tests without writing, a run that keeps existing files, and the outcome of every
// entry in index order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/extraction_fixture.h"

namespace {

using namespace extraction;

// Drives the engine through a fixture: a test builds an archive image by hand, opens it, then
// lists or extracts it and compares the status with what was recorded. Four records are checked
// against each other: the per-entry reports, the messages, the progress counts and the folder's
// content. A failing entry shows in its report and message while the run's status stays 0. The
// options are filled by position, the keep-existing flag before the test-only flag, so swapping
// those fields would silently swap the two constants.
const ExtractOptions TestOnly{false, true, {}};
const ExtractOptions KeepExisting{true, false, {}};

TEST_F(ExtractorTest, ListGivesEveryEntryWithItsUsableSizes)
{
    const std::string text = TextLike(40);
    const std::string block = CompressLevel4(text);
    // Only the first and last entries own a block. The two unusable lines between them take no
    // room, so the usable stored sizes still add up to exactly the bytes in front of the verifier.
    Open(Image(block + CompressLevel4("x"),
               IndexText(Line("docs/a.txt", Sizes(text, block)) + Line("bad", "1|0") +
                         "no tab\n" + Line("c", "1|" + std::to_string(CompressLevel4("x").size())))));

    std::vector<EntryInfo> entries;
    ASSERT_EQ(engine->ListEntries(entries), 0);
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].name, "a.txt");
    EXPECT_TRUE(entries[0].usable);
    EXPECT_EQ(entries[0].size, static_cast<std::int64_t>(text.size()));
    EXPECT_EQ(entries[0].storedSize, static_cast<std::int64_t>(block.size()));
    for (std::size_t i : {1u, 2u}) {
        EXPECT_FALSE(entries[i].usable) << i;
        // The line for "bad" states a size of 1, but its stored size of 0 makes the entry
        // unusable, and then both sizes are given as 0.
        EXPECT_EQ(entries[i].size, 0) << i;
        EXPECT_EQ(entries[i].storedSize, 0) << i;
    }
    EXPECT_EQ(entries[1].name, "bad");
    EXPECT_EQ(entries[2].name, "no tab");
    EXPECT_EQ(entries[3].name, "c");
    EXPECT_TRUE(entries[3].usable);
    EXPECT_TRUE(recorder.messages.empty());
}

TEST_F(ExtractorTest, ListWithoutAnArchiveIsRefused)
{
    WriteFile(archivePath, TextLike(5000));
    engine = std::make_unique<ArchiveEngine>(recorder, archivePath);
    std::vector<EntryInfo> entries;
    // Asked before any probe, the list is refused with the same status as after a probe that found
    // no archive.
    EXPECT_EQ(engine->ListEntries(entries), -4);
    ASSERT_EQ(engine->ProbeIndex(), -4);
    EXPECT_EQ(engine->ListEntries(entries), -4);
    EXPECT_TRUE(entries.empty());
}

TEST_F(ExtractorTest, TestOnlyInflatesEverythingAndWritesNothing)
{
    Assembled assembled = Assemble({{"a.txt", "alpha"}, {"b.txt", TextLike(30)}, {"c.txt", "gamma"}});
    // Blocks lie end to end in index order, so the size of a's block is the offset of b's. Adding
    // 3 passes the two-byte zlib header, and flipping a bit keeps every size valid.
    assembled.blocks[CompressLevel4("alpha").size() + 3] ^= 0x40;  // inside b's deflate data
    Open(Image(assembled.blocks, IndexText(assembled.lines)));

    std::vector<EntryReport> reports;
    EXPECT_EQ(Extract(TestOnly, reports), 0);
    EXPECT_EQ(reports, (std::vector<EntryReport>{{"a.txt", EntryOutcome::Extracted},
                                                 {"b.txt", EntryOutcome::Damaged},
                                                 {"c.txt", EntryOutcome::Extracted}}));
    EXPECT_EQ(recorder.messages, std::vector<RecordedMessage>{CannotExtract("b.txt")});
    // A step is counted per entry that succeeded: three entries, one damaged, two steps.
    EXPECT_EQ(progress.steps, 2);
    EXPECT_TRUE(Extracted().empty());
    ExpectNothingOutsideFolder();
}

TEST_F(ExtractorTest, WrongPasswordGivesNoReports)
{
    Open(Image({{"a.txt", "alpha"}}));
    // Starts with a stale report, to show that a refused run empties the caller's vector.
    std::vector<EntryReport> reports{{"left over", EntryOutcome::Extracted}};
    EXPECT_EQ(Extract(TestOnly, reports, "not the password"), -1);
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(recorder.messages, std::vector<RecordedMessage>{WrongPassword});
}

TEST_F(ExtractorTest, KeepExistingSkipsEarlierFilesAndLeavesTheFirstOfOneName)
{
    Open(Image({{"one/same.txt", "first in the index"},
                {"kept.txt", "new content"},
                {"two/same.txt", "second"},
                {"new.txt", "new file"}}));
    WriteFile((fs::path(folder) / "kept.txt").u8string(), "earlier content");

    std::vector<EntryReport> reports;
    EXPECT_EQ(Extract(KeepExisting, reports), 0);
    // Both paths end in "same.txt", so the later one is NameTaken, not Skipped: Skipped is for a
    // file that was there before the run.
    EXPECT_EQ(reports, (std::vector<EntryReport>{{"same.txt", EntryOutcome::Extracted},
                                                 {"kept.txt", EntryOutcome::Skipped},
                                                 {"same.txt", EntryOutcome::NameTaken},
                                                 {"new.txt", EntryOutcome::Extracted}}));
    // A skipped file gives no message, but a name already taken within the archive does.
    EXPECT_EQ(recorder.messages, std::vector<RecordedMessage>{CannotExtract("same.txt")});
    EXPECT_EQ(Extracted(), (Files{{"kept.txt", "earlier content"},
                                  {"same.txt", "first in the index"},
                                  {"new.txt", "new file"}}));
    EXPECT_EQ(progress.steps, 2);
    ExpectNoTemporaryFile();
}

TEST_F(ExtractorTest, KeepExistingKeepsALinkUnderAnEntrysName)
{
#ifdef _WIN32
    GTEST_SKIP() << "POSIX only: symbolic links";
#endif
    Open(Image({{"link.txt", "new content"}}));
    const std::string target = scratch / "target";
    WriteFile(target, "target content");
    fs::create_symlink(target, fs::path(folder) / "link.txt");

    std::vector<EntryReport> reports;
    EXPECT_EQ(Extract(KeepExisting, reports), 0);
    EXPECT_EQ(reports, (std::vector<EntryReport>{{"link.txt", EntryOutcome::Skipped}}));
    // The link itself counts as the existing file: it is neither replaced nor written through to
    // its target.
    EXPECT_TRUE(fs::is_symlink(fs::path(folder) / "link.txt"));
    EXPECT_EQ(ReadFile(target), "target content");
}

TEST_F(ExtractorTest, ReportsNameEveryOutcomeInIndexOrder)
{
    const std::string plainFile = scratch / "plain file";
    Open(Image({{"a", "alpha"}, {"..", "beta"}}));

    std::vector<EntryReport> reports;
    EXPECT_EQ(engine->ExtractArchive(plainFile + "/out", Password, &progress, ExtractOptions{},
                                     reports),
              0);
    // The folder is under a regular file: the good entry cannot be written.
    EXPECT_EQ(reports, (std::vector<EntryReport>{{"a", EntryOutcome::NotWritten},
                                                 {"..", EntryOutcome::Damaged}}));
    // Messages come last entry first, while the reports above keep index order.
    EXPECT_EQ(recorder.messages,
              (std::vector<RecordedMessage>{CannotExtract(".."), CannotExtract("a")}));
    // Bytes of an entry that was not written still count as done: the total is reached.
    EXPECT_EQ(progress.byteTotals, std::vector<std::uint64_t>{5});
    EXPECT_EQ(progress.bytesDone, 5u);
}

TEST_F(ExtractorTest, ByteProgressAddsUpToTheUsableEntriesSizes)
{
    const std::string big = RandomBytes(3 << 20, 11);
    Assembled assembled = Assemble({{"big.bin", big}, {"small.txt", "small"}});
    // Without usable sizes this line adds nothing to the total, which stays 3145728 + 5 = 3145733,
    // and it claims no block.
    assembled.lines += Line("unusable", "0|0");
    Open(Image(assembled.blocks, IndexText(assembled.lines)));

    EXPECT_EQ(Extract(), 0);
    EXPECT_EQ(progress.byteTotals, std::vector<std::uint64_t>{big.size() + 5});
    EXPECT_EQ(progress.bytesDone, big.size() + 5);
}

}  // namespace
