// SPDX-License-Identifier: MIT
// libFuzzer target for the extractor. Each input becomes an archive file over a small
// program, which the engine reads by position; the archive is extracted into a fresh
// folder: once as it came, and once with the verifier words of the password written into
// it, so that the extraction loop runs whatever the input's own words are; that one is
// also tested without writing. Beyond the sanitizers' findings, every run
// must keep the extractor's promises; a broken one aborts.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/archive_engine.h"
#include "engine/format/archive_format.h"
#include "engine/run/engine_texts.h"
#include "fuzz/fuzz_image.h"
#include "fuzz/held_tree.h"
#include "fuzz/promise.h"
#include "tests/support/message_recorder.h"
#include "tests/support/progress_recorder.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using fuzz::Expect;

constexpr std::string_view CannotExtract = " -- cannot be extracted. Continuing with other files.";

bool EndsWith(std::string_view text, std::string_view end)
{
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// The folder holds the archive and the output folder only: nothing was written anywhere
// else. The output folder holds only regular files, or, for an archive of a tree (a
// listed name under a folder, or a folder or link record), files, folders and links, none
// of them followed. Its tree is walked, and then removed, through held descriptors: the
// extractor makes paths longer than the system takes whole.
void ExpectNothingOutsideFolder(const TempDir& root, bool tree)
{
    for (const fs::directory_entry& entry : fs::directory_iterator(root.Path())) {
        const std::string name = entry.path().filename().string();
        Expect(name == "archive" || name == "out", "nothing written beside the folder");
    }
    const int out = open((root / "out").c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    Expect(out >= 0, "the folder stays a folder");
    const bool read = fuzz::VisitTree(out, [&](const struct stat& status) {
        if (!tree)
            Expect(S_ISREG(status.st_mode), "only files in the folder");
        else
            Expect(S_ISREG(status.st_mode) || S_ISDIR(status.st_mode) || S_ISLNK(status.st_mode),
                   "only files, folders and links in the folder");
    });
    Expect(read, "everything in the folder can be read");
    Expect(fuzz::EmptyTree(out), "everything in the folder can be removed");
    close(out);
}

bool ListsTree(const std::vector<std::string>& names)
{
    for (const std::string& name : names)
        if (name.find('/') != std::string::npos)
            return true;
    return false;
}

std::size_t Count(const std::vector<EntryReport>& reports, EntryOutcome outcome)
{
    std::size_t count = 0;
    for (const EntryReport& report : reports)
        count += report.outcome == outcome;
    return count;
}

// Extracts the archive into a fresh folder (or only tests it) and checks the run's
// promises; gives the entries' reports.
std::vector<EntryReport> Extract(const std::string& image, bool writeFiles)
{
    TempDir root;
    const std::string archive = root / "archive";
    const std::string folder = root / "out";
    WriteFile(archive, image);
    fs::create_directory(folder);

    MessageRecorder recorder;
    ProgressRecorder progress;
    ArchiveEngine engine(recorder, archive);
    engine.ProbeIndex();
    std::vector<std::string> visibleNames;
    std::vector<std::optional<std::string>> fields;
    engine.ParseIndex(visibleNames, fields);
    Expect(visibleNames.size() == fields.size(), "one size field, or none, per name");
    // The whole index, the extension's records and any index block included: what the
    // extractor meets.
    std::vector<EntryInfo> listed;
    // A sealed index opens with the password; without it nothing is listed.
    const std::int16_t listing = engine.ListEntries(listed, fuzz::Password);
    // The entries come first, then the folders and links of a tree, which have no report.
    std::vector<std::string> names;
    std::size_t treeItems = 0;
    for (const EntryInfo& entry : listed) {
        if (entry.kind == EntryInfo::Kind::File)
            names.push_back(entry.name);
        else
            ++treeItems;
    }

    std::vector<EntryReport> reports;
    ExtractOptions options;
    options.writeFiles = writeFiles;
    const std::int16_t status =
        engine.ExtractArchive(folder, fuzz::Password, &progress, options, reports);

    if (listing == ArchiveEngine::NoArchive) {
        // No marker, or no program in front whose headers say where it ends: no face
        // reads it, and a run over it anyway finds no index, which is damage.
        Expect(status == ArchiveEngine::IndexDamaged && recorder.messages.size() == 1 &&
                   recorder.messages[0].text == engine_text::IndexDamaged && reports.empty(),
               "an image that carries no archive gives nothing");
    } else if (listing == ArchiveEngine::NeedsNewerVersion || listing == ArchiveEngine::IndexDamaged) {
        const char* refusal = listing == ArchiveEngine::NeedsNewerVersion
                                  ? engine_text::NeedsNewerVersion
                                  : engine_text::IndexDamaged;
        Expect(status == listing && recorder.messages.size() == 1 &&
                   recorder.messages[0].text == refusal && reports.empty(),
               "an index the list refuses is refused with its message");
    } else if (listing == ArchiveEngine::WrongPassword) {
        Expect(status == -1 && recorder.messages.size() == 1 &&
                   recorder.messages[0].text == "Incorrect password supplied." && reports.empty(),
               "a sealed index that does not open reads as a wrong password, nothing written");
    } else if (names.empty() && treeItems == 0) {
        Expect(status == 0 && recorder.messages.size() == 1 &&
                   recorder.messages[0].text == "No files found in archive." && reports.empty(),
               "an index without entries, folders or links says so");
    } else if (status != 0) {
        Expect(status == -1 && recorder.messages.size() == 1 &&
                   recorder.messages[0].text == "Incorrect password supplied." &&
                   progress.maximums.empty() && reports.empty(),
               "a refused password stops the run before anything is written");
    } else {
        Expect(progress.maximums == std::vector<int>{static_cast<int>(names.size())},
               "the maximum is the number of entries");
        Expect(reports.size() == names.size(), "one report per entry");
        for (std::size_t i = 0; i < reports.size(); ++i)
            Expect(reports[i].name == names[i], "reports in index order");
        Expect(static_cast<std::size_t>(progress.steps) == Count(reports, EntryOutcome::Extracted),
               "one step per extracted entry");
        Expect(Count(reports, EntryOutcome::Skipped) == 0, "nothing skipped when replacing");
        // One message per failed entry (in a tree also per folder or link that cannot be
        // made), the first 20 of them; the rest counted in one closing message.
        const std::size_t failed = Count(reports, EntryOutcome::Damaged) +
                                   Count(reports, EntryOutcome::NotWritten) +
                                   Count(reports, EntryOutcome::NameTaken) +
                                   Count(reports, EntryOutcome::NameCollides) +
                                   Count(reports, EntryOutcome::UnderLink) +
                                   Count(reports, EntryOutcome::UnderFile) +
                                   Count(reports, EntryOutcome::NameNotHeld);
        const std::size_t messages = recorder.messages.size();
        Expect(treeItems == 0 ? messages == std::min<std::size_t>(failed, 20) + (failed > 20 ? 1 : 0)
                              : messages >= std::min<std::size_t>(failed, 20) && messages <= 21,
               "per-entry messages capped with one count");
        for (std::size_t i = 0; i < messages; ++i) {
            const RecordedMessage& message = recorder.messages[i];
            Expect(message.kind == MessageKind::Error, "errors only");
            Expect(i < 20 ? EndsWith(message.text, CannotExtract)
                          : EndsWith(message.text, " more files cannot be extracted."),
                   "per-entry messages, then the count");
        }
        if (treeItems == 0 && failed > 20)
            Expect(recorder.messages.back().text ==
                       std::to_string(failed - 20) + " more files cannot be extracted.",
                   "the count says how many more");
        Expect(progress.byteTotals.size() == 1 && progress.bytesDone == progress.byteTotals[0],
               "the bytes done add up to the total");
    }
    if (!writeFiles)
        Expect(fs::is_empty(folder), "a test run writes nothing");
    ExpectNothingOutsideFolder(root, ListsTree(names) || treeItems > 0);
    return reports;
}

// Writes the password's verifier words just before the index area; false when the
// engine makes none.
bool WithPasswordVerifier(std::string& image)
{
    // The same words for every input: made once.
    static const std::vector<std::uint32_t> words = [] {
        MessageRecorder ignored;
        ArchiveEngine maker(ignored, std::string());
        std::vector<std::uint32_t> made;
        maker.MakeVerifier(fuzz::Password, made);
        return made;
    }();
    if (words.size() != 2)
        return false;
    unsigned char* index =
        reinterpret_cast<unsigned char*>(image.data()) + image.size() - format::IndexAreaSize;
    format::StoreWord(words[0], index - format::LeftWordDistance);
    format::StoreWord(words[1], index - format::RightWordDistance);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string image =
        fuzz::ImageFromInput(std::string_view(reinterpret_cast<const char*>(data), size));
    Extract(image, true);
    if (!WithPasswordVerifier(image))
        return 0;
    const std::vector<EntryReport> written = Extract(image, true);
    const std::vector<EntryReport> tested = Extract(image, false);
    Expect(written.size() == tested.size(), "a test run meets every entry");
    for (std::size_t i = 0; i < written.size(); ++i)
        Expect((written[i].outcome == EntryOutcome::Damaged) ==
                   (tested[i].outcome == EntryOutcome::Damaged),
               "a test run finds the damaged entries a writing run finds");
    return 0;
}
