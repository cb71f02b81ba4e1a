// SPDX-License-Identifier: MIT
// Makes the extractor's fuzz seeds from real writer output: archives of a few small sets of
// files over the stand-in program, with the fuzz password, each cut down to the input
// that the target turns back into that very archive.
//
//   make_fuzz_seeds <folder>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/archive_engine.h"
#include "fuzz/fuzz_image.h"
#include "tests/support/message_recorder.h"
#include "tests/support/progress_recorder.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

struct SourceFile {
    std::string path;  // relative to the sources folder
    std::string content;
};

struct Seed {
    std::string name;
    std::vector<SourceFile> files;
};

std::string Noise(std::size_t length)
{
    std::string bytes(length, '\0');
    std::uint32_t state = 2463534242u;
    for (char& byte : bytes) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        byte = static_cast<char>(state & 0xff);
    }
    return bytes;
}

std::string AllBytes()
{
    std::string bytes;
    for (int i = 0; i < 256; ++i)
        bytes += static_cast<char>(i);
    return bytes;
}

std::vector<Seed> Seeds()
{
    return {
        {"one-file", {{"notes.txt", "a few words of text\n"}}},
        {"several-files",
         {{"docs/readme.txt", "line one\nline two\nline three\n"},
          {"all-bytes.bin", AllBytes()},
          {"noise.bin", Noise(2000)},
          {"x", "x"}}},
        {"same-name", {{"one/same.txt", "first"}, {"two/same.txt", "second"}}},
        {"dense-block", {{"zeros.bin", std::string(65536, '\0')}}},
        // The only listed file does not exist: an archive without entries.
        {"no-entries", {}},
    };
}

// Relative paths, from inside the sources folder: the stored paths name no folder of the
// machine that made the seeds.
bool Make(const Seed& seed, const fs::path& out)
{
    TempDir work;
    WriteFile(work / "program", std::string(fuzz::StandInProgram, fuzz::StandInProgramLength));
    const fs::path sources = work.Path() / "sources";
    fs::create_directory(sources);
    std::vector<std::string> list;
    for (const SourceFile& file : seed.files) {
        const fs::path path = sources / file.path;
        fs::create_directories(path.parent_path());
        WriteFile(path.string(), file.content);
        list.push_back(file.path);
    }
    if (list.empty())
        list.push_back("missing");

    const fs::path caller = fs::current_path();
    fs::current_path(sources);
    MessageRecorder messages;
    ProgressRecorder progress;
    ArchiveEngine writer(messages, work / "program");
    std::vector<std::string> failed;
    const std::int16_t status =
        writer.BuildArchive(list, work / "archive", failed, fuzz::Password, &progress);
    fs::current_path(caller);
    if (status != 0) {
        std::fprintf(stderr, "%s: the writer failed\n", seed.name.c_str());
        return false;
    }
    const std::string archive = ReadFile(work / "archive");
    const std::string input = fuzz::InputFromArchive(archive);
    if (fuzz::ImageFromInput(input) != archive) {
        std::fprintf(stderr, "%s: the input does not give the archive back\n", seed.name.c_str());
        return false;
    }
    WriteFile((out / seed.name).string(), input);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const fs::path out = argv[1];
    fs::create_directories(out);
    bool made = true;
    for (const Seed& seed : Seeds())
        made = Make(seed, out) && made;
    return made ? 0 : 1;
}
