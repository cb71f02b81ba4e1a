// SPDX-License-Identifier: MIT
// Writes the manual page quillpack(1) to the file named, from the words of --help, with
// the date given (YYYY-MM-DD).
// Usage: quillpack_manual_page FILE DATE
#include <cstdio>
#include <fstream>

#include "terminal/help_text.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FILE DATE\n", argv[0]);
        return 2;
    }
    std::ofstream page(argv[1], std::ios::binary | std::ios::trunc);
    page << terminal::ManualPage(argv[2]);
    page.close();
    if (!page) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
