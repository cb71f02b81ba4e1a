// SPDX-License-Identifier: MIT
// Writes the path the running program was loaded from, as the engine finds it, into the
// file named by its one argument. The Windows rows copy it to long paths and run it there.
#include <filesystem>
#include <fstream>

#include "engine/platform/module_path.h"

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    std::ofstream out(std::filesystem::u8path(argv[1]), std::ios::binary);
    out << RunningExecutablePath();
    return out.flush() ? 0 : 1;
}
