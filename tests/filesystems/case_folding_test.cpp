// SPDX-License-Identifier: MIT
// Extracting into a folder that takes names differing only in case for one (exFAT, FAT,
// ext4 with casefold): the names the run made are never reported as files that were there
// before it; of two entries that land on one name the first of the index keeps it and the
// other is named, with the one that has it; a folder or link record that lands on what
// the run made is named too. Run twice by ctest: under a layer that folds names in every
// folder (preloaded as folding_calls), and by casefold_extraction.sh in a temporary folder
// with casefold on a real ext4 (QUILLPACK_CASE_INSENSITIVE set).
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "tests/support/extraction_fixture.h"
#include "tests/support/tree_archive.h"

namespace {

using namespace extraction;

// What the run gave an entry: its name, outcome and the entry that has its name.
using Outcome = std::tuple<std::string, EntryOutcome, std::string>;
// The tree left, by path in lower case (which spelling a folding file system keeps for
// a name is its own).
using Contents = std::map<std::string, std::string>;

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The names the folding layer has folded so far; none without the layer.
std::optional<unsigned> Folded()
{
    using Counter = unsigned (*)();
    const auto counter = reinterpret_cast<Counter>(dlsym(RTLD_DEFAULT, "QuillpackFoldedNames"));
    if (!counter)
        return std::nullopt;
    return counter();
}

struct FoldingCase {
    std::string name;
    tree::Archive archive;
    bool replace;
    unsigned workers;
    std::vector<Outcome> outcomes;
    std::vector<RecordedMessage> messages;
    Contents contents;
    std::vector<Refused> refused = {};
    // Run on the folder extracted into, before extracting.
    std::function<void(const fs::path& folder)> before = nullptr;
};

std::ostream& operator<<(std::ostream& out, const FoldingCase& row)
{
    return out << row.name;
}

const EntryOutcome Extracted = EntryOutcome::Extracted;
const EntryOutcome Collides = EntryOutcome::NameCollides;

std::vector<FoldingCase> FoldingCases()
{
    const tree::Archive threeNames{
        {{"Case", "first", {}}, {"case", "second", {}}, {"CASE", "third", {}}}, {}, {}};
    const std::vector<Outcome> firstKept{
        {"Case", Extracted, ""}, {"case", Collides, "Case"}, {"CASE", Collides, "Case"}};
    const std::vector<RecordedMessage> laterNamed{CannotExtract("CASE"), CannotExtract("case")};
    const auto usersFile = [](const fs::path& folder) { WriteFile(folder / "CASE", "mine"); };
    // Large enough that, existing files kept, each first looks whether its name is taken.
    const std::string firstLarge = RandomBytes(200000, 1);
    const std::string secondLarge = RandomBytes(200000, 2);
    return {
        {"ThreeNamesKeepTheFirst_Keeping", threeNames, false, 4, firstKept, laterNamed,
         {{"case", "first"}}},
        {"ThreeNamesKeepTheFirst_Replacing", threeNames, true, 4, firstKept, laterNamed,
         {{"case", "first"}}},
        {"ThreeNamesKeepTheFirst_OneWorker", threeNames, false, 1, firstKept, laterNamed,
         {{"case", "first"}}},
        {"LargeFilesKeepTheFirst_Keeping",
         {{{"Large", firstLarge, {}}, {"LARGE", secondLarge, {}}}, {}, {}},
         false,
         4,
         {{"Large", Extracted, ""}, {"LARGE", Collides, "Large"}},
         {CannotExtract("LARGE")},
         {{"large", firstLarge}}},
        {"TheUsersFileExistedBefore_Keeping",
         {{{"Case", "first", {}}, {"case", "second", {}}}, {}, {}},
         false,
         4,
         {{"Case", EntryOutcome::Skipped, ""}, {"case", EntryOutcome::Skipped, ""}},
         {},
         {{"case", "mine"}},
         {},
         usersFile},
        {"TheUsersFileReplacedByTheFirst_Replacing",
         {{{"Case", "first", {}}, {"case", "second", {}}}, {}, {}},
         true,
         4,
         {{"Case", Extracted, ""}, {"case", Collides, "Case"}},
         {CannotExtract("case")},
         {{"case", "first"}},
         {},
         usersFile},
        {"ANameInAFolderOfTheRun",
         {{{"d/Notes", "first", {}}, {"D/notes", "second", {}}, {"d/other", "other", {}}}, {}, {}},
         false,
         4,
         {{"d/Notes", Extracted, ""}, {"D/notes", Collides, "d/Notes"}, {"d/other", Extracted, ""}},
         {CannotExtract("D/notes")},
         {{"d", "<dir>"}, {"d/notes", "first"}, {"d/other", "other"}}},
        {"FileWhereTheRunMadeAFolder",
         {{{"sub", "file", {}}, {"Sub/x", "in the folder", {}}}, {}, {}},
         false,
         1,
         {{"sub", Collides, ""}, {"Sub/x", Extracted, ""}},
         {CannotExtract("sub")},
         {{"sub", "<dir>"}, {"sub/x", "in the folder"}}},
        {"FolderWhereTheRunMadeAFile",
         {{{"Sub/x", "in the folder", {}}, {"sub", "file", {}}}, {}, {}},
         true,
         1,
         {{"Sub/x", EntryOutcome::UnderFile, ""}, {"sub", Extracted, ""}},
         {CannotExtract("Sub/x")},
         {{"sub", "file"}}},
        {"FolderAndLinkRecordsOnFilesOfTheRun",
         {{{"docs", "file", {}}, {"notes", "file too", {}}},
          {{"DOCS", 0755, 0}},
          {{"NOTES", "elsewhere"}}},
         false,
         4,
         {{"docs", Extracted, ""}, {"notes", Extracted, ""}},
         {CannotExtract("NOTES"), CannotExtract("DOCS")},
         {{"docs", "file"}, {"notes", "file too"}},
         {{"NOTES", true, ItemRefusal::NameCollides}, {"DOCS", false, ItemRefusal::NameCollides}}},
    };
}

class CaseFoldingTest : public ExtractorTest, public ::testing::WithParamInterface<FoldingCase> {
protected:
    // The folder extracted into really takes names for one.
    void ExpectTheSetting()
    {
        if (const std::optional<unsigned> folded = Folded()) {
            EXPECT_GT(*folded, 0u);
            return;
        }
        ASSERT_NE(std::getenv("QUILLPACK_CASE_INSENSITIVE"), nullptr)
            << "run under the folding layer or in a case-insensitive folder";
        WriteFile(fs::path(folder) / "Probe", "");
        EXPECT_TRUE(fs::exists(fs::path(folder) / "PROBE")) << folder << " tells case apart";
        fs::remove(fs::path(folder) / "Probe");
    }
};

TEST_P(CaseFoldingTest, NamesEachEntryThatLandsOnAnotherAndKeepsTheFirst)
{
    const FoldingCase& row = GetParam();
    const tree::Layout layout = tree::LayOut(row.archive);
    Open(Image(layout.blocks, layout.area));
    if (row.before)
        row.before(folder);
    engine->SetWorkerCount(row.workers);
    ExtractOptions options;
    options.replaceExisting = row.replace;
    const ExtractResult result = engine->Extract(folder, Password, &progress, options);
    ASSERT_EQ(result.status, ExtractStatus::Done);

    std::vector<Outcome> outcomes;
    for (const EntryResult& entry : result.entries)
        outcomes.emplace_back(entry.name, entry.outcome, "");
    for (const HeldName& held : result.heldNames) {
        ASSERT_LT(held.entry, outcomes.size());
        if (held.heldBy)
            std::get<2>(outcomes[held.entry]) = result.entries.at(*held.heldBy).name;
    }
    EXPECT_EQ(outcomes, row.outcomes);
    EXPECT_EQ(RefusedOf(result), row.refused);
    EXPECT_EQ(recorder.messages, row.messages);
    Contents contents;
    for (const auto& [path, item] : tree::TreeOf(folder))
        contents[Lower(path)] = item.content;
    EXPECT_EQ(contents, row.contents);
    ExpectNoTemporaryFile();
    ExpectTheSetting();
}

INSTANTIATE_TEST_SUITE_P(Extractor, CaseFoldingTest, ::testing::ValuesIn(FoldingCases()),
                         [](const ::testing::TestParamInfo<FoldingCase>& info) {
                             return info.param.name;
                         });

}  // namespace
