// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace platform {

// A fresh name for something this program puts in a folder before it takes its final
// name, hidden from the usual listings: ".quillpack-" and twelve random letters or
// digits, so that one left behind by a killed run says whose it is.
std::string HiddenName();

// How many fresh names are tried before a folder is taken to refuse them.
constexpr int HiddenNameAttempts = 100;

}  // namespace platform
