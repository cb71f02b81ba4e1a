// SPDX-License-Identifier: MIT
// A long extraction of a tree while a folder of it is swapped for a link to a folder
// outside, again and again: every file lands inside the chosen folder or fails. Run
// inside a private mount namespace (see tests/CMakeLists.txt) on a file system of its own
// mounted over the test's working folder.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/extraction_fixture.h"
#include "tests/support/folder_swap.h"
#include "tests/support/tree_archive.h"

namespace {

using namespace extraction;

constexpr int RequiredSwaps = 100;
constexpr int FilesInTheSwappedFolder = 4000;
// Runs are repeated until enough swaps fell within them, up to this deadline.
constexpr auto Deadline = std::chrono::seconds(40);

class ExtractionSwapTest : public ExtractorTest {
protected:
    void SetUp() override
    {
        if (!scratchFileSystem.Mounted())
            GTEST_SKIP() << "no private mount namespace to race in (run through ctest, which "
                            "starts this program under unshare)";
        // The mount hides what the fixture made before it.
        fs::create_directory(folder);
    }

    OwnFileSystem scratchFileSystem{work.Path().string()};
};

TEST_F(ExtractionSwapTest, NothingLandsOutside)
{
    tree::Archive archive;
    for (int i = 0; i < FilesInTheSwappedFolder; ++i)
        archive.files.push_back({"t/sub/deeper/f" + std::to_string(i), TextLike(1 + i % 20), {}});
    archive.folders = {{"t", 0755, 0}, {"t/sub", 0755, 0}, {"t/sub/deeper", 0755, 0}};
    const tree::Layout layout = tree::LayOut(archive);
    Open(Image(layout.blocks, layout.area));
    fs::create_directories(fs::path(folder) / "t/sub");
    fs::create_directory(work.Path() / "outside");
    fs::create_directory_symlink(work.Path() / "outside", work.Path() / "decoy");

    int runs = 0;
    {
        FolderSwapper swapper(folder + "/t/sub", work / "decoy");
        const auto end = std::chrono::steady_clock::now() + Deadline;
        while (swapper.Swaps() < RequiredSwaps && std::chrono::steady_clock::now() < end) {
            EXPECT_EQ(Extract(), 0);
            ++runs;
        }
        swapper.Stop();
        EXPECT_GE(swapper.Swaps(), RequiredSwaps) << "in " << runs << " runs";
    }
    EXPECT_TRUE(fs::is_empty(work.Path() / "outside"));
    const Files around{{"archive", ReadFile(archivePath)},
                       {"out", "<dir>"},
                       {"outside", "<dir>"},
                       {"decoy", "<dir>"}};
    EXPECT_EQ(FolderContent(work.Path()), around);
}

}  // namespace
