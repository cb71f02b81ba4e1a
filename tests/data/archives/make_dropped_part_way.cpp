// SPDX-License-Identifier: MIT
// Makes a sealed archive in which one file is dropped part-way, after chunks of it were
// sealed and written (its pieces past the first fail, as when a file shrinks while it is
// read), so that the files after it carry block numbers ahead of their positions, and
// the archive the block numbers record. For make-archives:
//   make_dropped_part_way PROGRAM PASSWORD_FILE OUTPUT DROPPED INPUT...
// PROGRAM goes in front; DROPPED is one of the INPUTs, plain files all, of more than a few
// pieces. Ends with 0 when exactly DROPPED was left out.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/build_options.h"
#include "tests/support/shrinking_window.h"
#include "tests/support/writer_run.h"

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
    return 0;
}
