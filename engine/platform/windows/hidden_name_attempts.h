// SPDX-License-Identifier: MIT
#pragma once

namespace windows {

// How many fresh hidden names are tried before a folder is taken to refuse them.
constexpr int HiddenNameAttempts = 100;

}  // namespace windows
