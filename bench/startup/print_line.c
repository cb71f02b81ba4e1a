// SPDX-License-Identifier: MIT
// The floor for --version: a C program that prints one line.
#include <stdio.h>

int main(void)
{
    puts("quillpack 0.0.0");
    return 0;
}
