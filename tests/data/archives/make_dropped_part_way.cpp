// SPDX-License-Identifier: MIT
// Makes a sealed archive in which one file is dropped part-way, after chunks of it were
// sealed and written (its pieces past the first fail, as when a file shrinks while it is
// read), so that the files after it carry block numbers ahead of their positions, and
// the archive the block numbers record. For make-archives:
//   make_dropped_part_way PROGRAM PASSWORD_FILE OUTPUT DROPPED INPUT...
// PROGRAM goes in front; DROPPED is one of the INPUTs, plain files all, of more than a few
// pieces. Ends with 0 when exactly DROPPED was left out and the archive's sealed index
// holds block numbers.
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/build_options.h"
#include "engine/extract/index_loading.h"
#include "engine/format/archive_format.h"
#include "tests/support/shrinking_window.h"
#include "tests/support/writer_run.h"

namespace {

// Whether the archive at path, opened with password, numbers its blocks by a record.
bool HoldsBlockNumbers(const std::string& path, const std::string& password)
{
    InputFile image;
    if (image.Open(path) != InputFile::OpenResult::Opened)
        return false;
    std::vector<unsigned char> area(static_cast<std::size_t>(format::IndexAreaSize));
    const std::int64_t offset = image.Size() - format::IndexAreaSize;
    if (offset < 0 || !image.ReadAt(offset, area.data(), area.size()))
        return false;
    const std::atomic<bool> never{false};
    const OpenedIndex opened = OpenIndex({image, offset, area}, password, never);
    return opened.opening == IndexOpening::Opened && !opened.loaded.index.blockNumbers.empty();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 6) {
        std::fprintf(stderr, "usage: %s PROGRAM PASSWORD_FILE OUTPUT DROPPED INPUT...\n", argv[0]);
        return 2;
    }
    std::ifstream passwordFile(argv[2]);
    std::string password;
    std::getline(passwordFile, password);
    const std::string dropped = argv[4];
    const std::vector<std::string> inputs(argv + 5, argv + argc);

    ShrinkingWindow window;
    window.path = dropped;
    for (const std::string& input : inputs) {
        if (input == dropped)
            break;
        window.mark += std::filesystem::file_size(std::filesystem::u8path(input));
    }
    window.mark += format::PieceSize;
    BuildOptions options;
    options.encrypt = true;
    // One worker: the pieces read ahead of the writer are few and always the same.
    const WriterRun run = RunWriter(argv[1], inputs, argv[3], password, window, 1, options);
    if (run.result != 0 || run.failed != std::vector<std::string>{dropped}) {
        std::fprintf(stderr, "%s: the run ended with %d, and %zu files left out\n", argv[0],
                     static_cast<int>(run.result), run.failed.size());
        return 1;
    }
    if (!HoldsBlockNumbers(argv[3], password)) {
        std::fprintf(stderr, "%s: the archive holds no block numbers\n", argv[0]);
        return 1;
    }
    return 0;
}
