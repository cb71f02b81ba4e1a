// SPDX-License-Identifier: MIT
// A folder is swapped for a link to another folder, again and again, while files are
// placed into it. Run inside a private mount namespace (see tests/CMakeLists.txt) on a
// file system of its own mounted over the test's temporary folder, so that whatever
// the race does stays there and goes with the namespace.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/held_folder.h"
#include "engine/platform/replacement_file.h"
#include "engine/platform/stored_names.h"
#include "tests/support/folder_swap.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

constexpr int RequiredSwaps = 100;
constexpr int RequiredPlaced = 2000;
constexpr int PlacingThreads = 2;
// Each harness run ends by this deadline whatever happened; the test as a whole stays
// within a minute.
constexpr auto Deadline = std::chrono::seconds(25);

// Places one file called name into the folder "sub" of the chosen folder; false when it
// was refused (the swap was seen).
using PlaceFile = std::function<bool(const std::string& chosen, const HeldFolder& held, const std::string& name)>;

// Through the held folder: "sub" is opened by one part, never through a link.
bool PlaceThroughHeldFolder(const std::string&, const HeldFolder& held, const std::string& name)
{
    HeldFolder sub;
    const HeldFolder::OpenResult opened = held.MakeChild("sub", 0755, sub);
    if (opened != HeldFolder::OpenResult::Opened && opened != HeldFolder::OpenResult::Made)
        return false;
    ReplacementFile file;
    return file.Create(sub, name, 0644) && file.Write("x", 1) &&
           file.Commit(platform::Existing::Keep) == ReplacementFile::CommitResult::Committed;
}

// As a writer that joins path strings would: the folder's path is looked up again for
// every file.
bool PlaceThroughJoinedPath(const std::string& chosen, const HeldFolder&, const std::string& name)
{
    ReplacementFile file;
    return file.Create(platform::JoinPath(platform::JoinPath(chosen, "sub"), name), 0644) &&
           file.Write("x", 1) &&
           file.Commit(platform::Existing::Keep) == ReplacementFile::CommitResult::Committed;
}

struct Outcome {
    int swaps = 0;
    int placed = 0;
    std::size_t outside = 0;
};

// root/chosen/sub is exchanged atomically with root/decoy, a link to root/outside, until
// both enough swaps are done and enough files placed (or something landed outside, or
// the deadline passed).
Outcome RunSwapHarness(const TempDir& root, const PlaceFile& place)
{
    fs::create_directories(root / "chosen/sub");
    fs::create_directory(root / "outside");
    fs::create_directory_symlink(root / "outside", root / "decoy");
    HeldFolder held;
    EXPECT_EQ(HeldFolder::OpenChosen(root / "chosen", held), HeldFolder::OpenResult::Opened);

    std::atomic<bool> stop{false};
    std::atomic<int> placed{0};
    const auto outsideCount = [&] {
        return static_cast<std::size_t>(
            std::distance(fs::directory_iterator(root / "outside"), fs::directory_iterator()));
    };
    FolderSwapper swapper(root / "chosen/sub", root / "decoy");
    const auto swaps = [&swapper] { return swapper.Swaps(); };
    std::vector<std::thread> placers;
    for (int thread = 0; thread < PlacingThreads; ++thread)
        placers.emplace_back([&, thread] {
            for (int file = 0; !stop; ++file)
                if (place(root / "chosen", held, std::to_string(thread) + "-" + std::to_string(file)))
                    ++placed;
        });
    const auto end = std::chrono::steady_clock::now() + Deadline;
    while (std::chrono::steady_clock::now() < end &&
           !(swaps() >= RequiredSwaps && placed >= RequiredPlaced) && outsideCount() == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The joined route is given its chance over a hundred swaps before it is judged.
    while (std::chrono::steady_clock::now() < end && swaps() < RequiredSwaps)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    stop = true;
    swapper.Stop();
    for (auto& placer : placers)
        placer.join();
    return {swaps(), placed.load(), outsideCount()};
}

class FolderSwapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!scratch.Mounted())
            GTEST_SKIP() << "no private mount namespace to race in (run through ctest, which "
                            "starts this program under unshare)";
    }

    TempDir root;
    OwnFileSystem scratch{root.Path().string()};
};

TEST_F(FolderSwapTest, NothingLandsOutsideThroughHeldFolders)
{
    const Outcome outcome = RunSwapHarness(root, PlaceThroughHeldFolder);
    EXPECT_GE(outcome.swaps, RequiredSwaps);
    EXPECT_GE(outcome.placed, RequiredPlaced);
    EXPECT_EQ(outcome.outside, 0u);
}

// The harness can fail: the same race sends files outside when paths are joined.
TEST_F(FolderSwapTest, JoinedPathsLandOutside)
{
    const Outcome outcome = RunSwapHarness(root, PlaceThroughJoinedPath);
    EXPECT_GE(outcome.swaps, RequiredSwaps);
    EXPECT_GT(outcome.outside, 0u);
}

}  // namespace
