// libFuzzer target for the extractor. Each input becomes an archive image over a stand-in
// program; the image is extracted into a fresh folder twice: once as it came, and once
// with the verifier words of the password written into it, so that the extraction loop
// runs whatever the input's own words are. Beyond the sanitizers' findings, every run
// must keep the extractor's promises; a broken one aborts.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/archive_engine.h"
#include "engine/format/archive_format.h"
#include "fuzz/fuzz_image.h"
#include "tests/support/message_recorder.h"
#include "tests/support/progress_recorder.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

constexpr std::string_view CannotExtract = " -- cannot be extracted. Continuing with other files.";

[[noreturn]] void Broken(const char* promise)
{
    std::fprintf(stderr, "extractor promise broken: %s\n", promise);
    std::abort();
}

void Expect(bool kept, const char* promise)
{
    if (!kept)
        Broken(promise);
}

bool EndsWith(std::string_view text, std::string_view end)
{
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// The folder holds the archive and the output folder only, and the output folder only
// regular files: nothing was written anywhere else.
void ExpectNothingOutsideFolder(const TempDir& root)
{
    for (const fs::directory_entry& entry : fs::directory_iterator(root.Path())) {
        const std::string name = entry.path().filename().string();
        Expect(name == "archive" || name == "out", "nothing written beside the folder");
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(root.Path() / "out"))
        Expect(entry.is_regular_file() && !entry.is_symlink(), "only files in the folder");
}

void Extract(const std::string& image)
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
    std::vector<std::string> names;
    std::vector<std::string> fields;
    engine.ParseIndex(names, fields);
    Expect(names.size() == fields.size(), "one size field per name");

    const std::int16_t status = engine.ExtractArchive(folder, fuzz::Password, &progress);

    if (names.empty()) {
        Expect(status == 0 && recorder.messages.size() == 1 &&
                   recorder.messages[0].text == "No files found in archive.",
               "an index without entries says so");
    } else if (status != 0) {
        Expect(status == -1 && recorder.messages.size() == 1 &&
                   recorder.messages[0].text == "Incorrect password supplied." &&
                   progress.maximums.empty(),
               "a refused password stops the run before anything is written");
    } else {
        // Every entry ends either in one progress step or in one message naming it.
        Expect(progress.maximums == std::vector<int>{static_cast<int>(names.size())},
               "the maximum is the number of entries");
        Expect(static_cast<std::size_t>(progress.steps) + recorder.messages.size() == names.size(),
               "one step or one message per entry");
        for (const RecordedMessage& message : recorder.messages)
            Expect(message.kind == MessageKind::Error && EndsWith(message.text, CannotExtract),
                   "per-entry messages only");
    }
    ExpectNothingOutsideFolder(root);
}

// Writes the password's verifier words just before the index area; false when the
// engine makes none.
bool WithPasswordVerifier(std::string& image)
{
    MessageRecorder ignored;
    ArchiveEngine maker(ignored, std::string());
    std::vector<std::uint32_t> words;
    maker.MakeVerifier(fuzz::Password, words);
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
    Extract(image);
    if (WithPasswordVerifier(image))
        Extract(image);
    return 0;
}
