// SPDX-License-Identifier: MIT
#pragma once

// The three kinds of message the program shows; each gives its box a title and an icon.
enum class MessageKind : int {
    Error = 0,        // "Error", critical icon
    Warning = 1,      // "Warning", warning icon
    Information = 2,  // "Information", information icon
};
