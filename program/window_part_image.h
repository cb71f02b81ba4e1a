// SPDX-License-Identifier: MIT
#pragma once

#include <vector>

// The window part's bytes: the shared object that the build compressed into the program
// (window_part_pack.cpp), inflated. Empty where they do not inflate whole.
std::vector<unsigned char> WindowPartImage();
